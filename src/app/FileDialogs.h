// The open and save dialogs as this program shows them: large enough for their columns,
// in detail view, with sizes and dates written the Chinese way.
#pragma once
class QFileDialog;

void PrepareFileDialog(QFileDialog& dlg);
