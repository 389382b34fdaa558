// 模拟设置: how the simulator is started on this machine (the serial program, the MPI
// build, its launcher and the process count) and the cluster profiles 提交到集群 uses.
#pragma once
#include <QDialog>

#include "app/RunSetup.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QPushButton;

class CRunSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  // `plan`: the meshes of the file open now, to show what "as the meshes need" means.
  CRunSettingsDialog(QWidget* parent, const RunSetupValues& values, const scenario::MeshPlan& plan);
  RunSetupValues Values();

  QLineEdit* SerialEdit() const { return m_serial; }
  QLineEdit* MpiEdit() const { return m_mpi; }
  QLineEdit* LauncherEdit() const { return m_launcher; }
  QSpinBox* ProcessesSpin() const { return m_processes; }
  QCheckBox* UseMpiCheck() const { return m_useMpi; }
  QComboBox* ProfileCombo() const { return m_profile; }
  QLineEdit* HostEdit() const { return m_host; }
  QLineEdit* FolderEdit() const { return m_folder; }
  QPushButton* AddButton() const { return m_add; }

 private:
  void ShowProfile(int index);
  void KeepProfile();
  void UpdateEnabled();

  RunSetupValues m_values;
  int m_shown = -1;
  QLineEdit* m_serial;
  QLineEdit* m_mpi;
  QLineEdit* m_launcher;
  QSpinBox* m_processes;
  QCheckBox* m_useMpi;
  QComboBox* m_profile;
  QPushButton* m_add;
  QPushButton* m_remove;
  QLineEdit* m_name;
  QCheckBox* m_local;
  QLineEdit* m_host;
  QLineEdit* m_user;
  QSpinBox* m_port;
  QLineEdit* m_folder;
  QLineEdit* m_partition;
  QLineEdit* m_wallTime;
  QSpinBox* m_tasksPerNode;
  QComboBox* m_mpiLauncher;
  QWidget* m_profileForm;
};
