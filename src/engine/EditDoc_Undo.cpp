// The undo history.
#include <cstdlib>

#include "engine/EditDoc.h"
#include "engine/TextBlocks.h"

void CLumEditDoc::ClearUndo() {
  std::free(m_pUndo);
  m_pUndo = nullptr;
  textblocks::FreeAll(m_pUndoBlocks);
  m_nUndoCount = m_nUndoSpare = m_nUndoPos = m_nSavePos = 0;
  m_nGroupAction = 0;
  m_nGroupDepth = 0;
  m_bGroupStart = 0;
}
