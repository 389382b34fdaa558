/*
 * Edits the run options and the cluster profiles on a private copy, which the caller takes over
 * through Values() once the dialog is accepted. One form serves the whole profile list, and
 * m_shown says which entry it holds, with -1 for none. Choosing another profile first writes the
 * form back into that entry and then loads the new one. The profile list and the combo box items
 * therefore have to keep the same order through adding and removing.
 */
#include "app/RunSettingsDialog.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/Utf8Text.h"

namespace {

// Trimming makes a field of nothing but spaces count as empty, which the fallbacks in Values()
// rely on.
std::string S(const QString& s) { return s.trimmed().toUtf8().toStdString(); }
QString U(const char* s) { return QString::fromUtf8(s); }

}  // namespace

CRunSettingsDialog::CRunSettingsDialog(QWidget* parent, const RunSetupValues& values,
                                       const scenario::MeshPlan& plan)
    : QDialog(parent), m_values(values) {
  setWindowTitle(U("模拟设置"));
  setObjectName(QStringLiteral("runSettings"));
  auto* layout = new QVBoxLayout(this);

  auto* local = new QGroupBox(U("在本机运行"));
  auto* lf = new QFormLayout(local);
  m_serial = new QLineEdit(Utf8Text(values.options.serialCommand));
  m_mpi = new QLineEdit(Utf8Text(values.options.mpiCommand));
  m_launcher = new QLineEdit(Utf8Text(values.options.launcher));
  m_processes = new QSpinBox;
  m_processes->setRange(0, 100000);
  // The special text stands in for the range's minimum, so what shows as automatic is stored as 0;
  // the port and tasks-per-node boxes work the same way.
  m_processes->setSpecialValueText(U("按网格自动"));
  m_processes->setValue(values.options.processes);
  m_useMpi = new QCheckBox(U("文件有多个网格时用 MPI 并行运行（每个网格一个进程）"));
  m_useMpi->setChecked(values.options.useMpi);
  lf->addRow(U("串行程序："), m_serial);
  lf->addRow(m_useMpi);
  lf->addRow(U("MPI 程序："), m_mpi);
  lf->addRow(U("MPI 启动程序："), m_launcher);
  lf->addRow(U("进程数："), m_processes);
  QString meshes = plan.meshes > 0
                       ? U("当前文件有 %1 个网格，需要 %2 个进程。").arg(plan.meshes).arg(plan.processes)
                       : U("当前文件没有 &MESH 记录。");
  auto* hint = new QLabel(meshes);
  hint->setObjectName(QStringLiteral("meshHint"));
  lf->addRow(QString(), hint);
  layout->addWidget(local);

  auto* cluster = new QGroupBox(U("集群（Slurm，经 SSH）"));
  auto* cl = new QVBoxLayout(cluster);
  auto* row = new QHBoxLayout;
  m_profile = new QComboBox;
  m_add = new QPushButton(U("新建配置"));
  m_remove = new QPushButton(U("删除配置"));
  row->addWidget(new QLabel(U("集群配置：")));
  row->addWidget(m_profile, 1);
  row->addWidget(m_add);
  row->addWidget(m_remove);
  cl->addLayout(row);
  m_profileForm = new QWidget;
  auto* pf = new QFormLayout(m_profileForm);
  pf->setContentsMargins(0, 0, 0, 0);
  m_name = new QLineEdit;
  m_local = new QCheckBox(U("本机（sbatch 在 PATH 中，不用 SSH）"));
  m_host = new QLineEdit;
  m_host->setPlaceholderText(U("login.cluster.example"));
  m_user = new QLineEdit;
  m_user->setPlaceholderText(U("（SSH 的默认用户）"));
  m_port = new QSpinBox;
  m_port->setRange(0, 65535);
  m_port->setSpecialValueText(U("默认 (22)"));
  m_folder = new QLineEdit;
  m_folder->setPlaceholderText(U("~/fds-jobs"));
  m_partition = new QLineEdit;
  m_partition->setPlaceholderText(U("（集群默认分区）"));
  m_wallTime = new QLineEdit;
  m_wallTime->setPlaceholderText(U("24:00:00"));
  m_tasksPerNode = new QSpinBox;
  m_tasksPerNode->setRange(0, 4096);
  m_tasksPerNode->setSpecialValueText(U("由 Slurm 分配"));
  m_mpiLauncher = new QComboBox;
  // Editable, so that ShowProfile can put in a launcher that is not among the two items; a fixed
  // list would ignore it in setCurrentText.
  m_mpiLauncher->setEditable(true);
  m_mpiLauncher->addItems({QStringLiteral("srun"), QStringLiteral("mpiexec")});
  pf->addRow(U("名称："), m_name);
  pf->addRow(m_local);
  pf->addRow(U("登录主机："), m_host);
  pf->addRow(U("用户："), m_user);
  pf->addRow(U("端口："), m_port);
  pf->addRow(U("远程工作文件夹："), m_folder);
  pf->addRow(U("分区："), m_partition);
  pf->addRow(U("运行时限："), m_wallTime);
  pf->addRow(U("每节点任务数："), m_tasksPerNode);
  pf->addRow(U("MPI 启动方式："), m_mpiLauncher);
  auto* keys = new QLabel(U("SSH 使用你自己的密钥和 ssh-agent；主机密钥按 OpenSSH 的方式核对，"
                            "未知的主机请先在终端里用 ssh 连接一次并核对。"));
  keys->setWordWrap(true);
  pf->addRow(keys);
  cl->addWidget(m_profileForm);
  layout->addWidget(cluster);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(U("确定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(U("取消"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Filled before the handler below is connected, because the first item makes itself current and
  // would set it off.
  for (const auto& p : m_values.profiles) m_profile->addItem(Utf8Text(p.name));
  connect(m_profile, &QComboBox::currentIndexChanged, this, [this](int i) {
    KeepProfile();
    ShowProfile(i);
  });
  connect(m_add, &QPushButton::clicked, this, [this] {
    KeepProfile();
    scenario::ClusterProfile p;
    p.name = S(U("集群 %1").arg(m_values.profiles.size() + 1));
    p.remoteFolder = "~/fds-jobs";
    // The entry has to be in the list before its item: in an empty combo box addItem selects index
    // 0 at once, and the handler then loads profiles[0].
    m_values.profiles.push_back(p);
    m_shown = -1;
    m_profile->addItem(Utf8Text(p.name));
    m_profile->setCurrentIndex(m_profile->count() - 1);
  });
  connect(m_remove, &QPushButton::clicked, this, [this] {
    int i = m_profile->currentIndex();
    if (i < 0) return;
    // Without this, the index change from removeItem would write the removed profile's form into
    // its successor: removing index 1 of A, B, C moves C to 1, where m_shown would still point.
    // Erasing before removeItem lets the handler load from the shortened list.
    m_shown = -1;
    m_values.profiles.erase(m_values.profiles.begin() + i);
    m_profile->removeItem(i);
  });
  // textEdited answers typing only, so the setText in ShowProfile does not rename an item.
  connect(m_name, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (m_profile->currentIndex() >= 0) m_profile->setItemText(m_profile->currentIndex(), t);
  });
  connect(m_local, &QCheckBox::toggled, this, &CRunSettingsDialog::UpdateEnabled);
  connect(m_useMpi, &QCheckBox::toggled, this, &CRunSettingsDialog::UpdateEnabled);
  // A stored index may be out of range: 5 with two profiles becomes 1. The inner max keeps the
  // upper bound at 0 for an empty list, since clamp needs its bounds in order.
  int current = std::clamp(values.currentProfile, 0, std::max(0, int(values.profiles.size()) - 1));
  m_profile->setCurrentIndex(values.profiles.empty() ? -1 : current);
  // Called directly because setCurrentIndex gives no signal for an index that is already current,
  // as 0 is once the items are in.
  ShowProfile(m_profile->currentIndex());
  resize(560, sizeHint().height());
}

void CRunSettingsDialog::ShowProfile(int index) {
  m_shown = index;
  const bool have = index >= 0 && index < int(m_values.profiles.size());
  m_profileForm->setEnabled(have);
  m_remove->setEnabled(have);
  scenario::ClusterProfile p = have ? m_values.profiles[std::size_t(index)] : scenario::ClusterProfile{};
  m_name->setText(Utf8Text(p.name));
  m_local->setChecked(p.local);
  m_host->setText(Utf8Text(p.host));
  m_user->setText(Utf8Text(p.user));
  m_port->setValue(p.port);
  m_folder->setText(Utf8Text(p.remoteFolder));
  m_partition->setText(Utf8Text(p.partition));
  m_wallTime->setText(Utf8Text(p.wallTime));
  m_tasksPerNode->setValue(p.tasksPerNode);
  m_mpiLauncher->setCurrentText(Utf8Text(p.mpiLauncher));
  // setChecked signals only on a change, so the enabled state is brought up to date here in any
  // case; the MPI fields also get their first state this way.
  UpdateEnabled();
}

void CRunSettingsDialog::KeepProfile() {
  if (m_shown < 0 || m_shown >= int(m_values.profiles.size())) return;
  // Written into the existing entry, so that identityFile and knownHostsFile, which have no field
  // in the form, survive an edit.
  scenario::ClusterProfile& p = m_values.profiles[std::size_t(m_shown)];
  p.name = S(m_name->text());
  p.local = m_local->isChecked();
  p.host = S(m_host->text());
  p.user = S(m_user->text());
  p.port = m_port->value();
  p.remoteFolder = S(m_folder->text());
  p.partition = S(m_partition->text());
  p.wallTime = S(m_wallTime->text());
  p.tasksPerNode = m_tasksPerNode->value();
  p.mpiLauncher = S(m_mpiLauncher->currentText());
}

// Fields disabled here keep their text, and KeepProfile and Values() still store it, so ticking a
// box and unticking it loses nothing.
void CRunSettingsDialog::UpdateEnabled() {
  const bool remote = !m_local->isChecked();
  m_host->setEnabled(remote);
  m_user->setEnabled(remote);
  m_port->setEnabled(remote);
  m_mpi->setEnabled(m_useMpi->isChecked());
  m_launcher->setEnabled(m_useMpi->isChecked());
  m_processes->setEnabled(m_useMpi->isChecked());
}

RunSetupValues CRunSettingsDialog::Values() {
  KeepProfile();
  RunSetupValues v = m_values;
  v.options.serialCommand = S(m_serial->text());
  v.options.mpiCommand = S(m_mpi->text());
  v.options.launcher = S(m_launcher->text());
  v.options.processes = m_processes->value();
  v.options.useMpi = m_useMpi->isChecked();
  if (v.options.serialCommand.empty()) v.options.serialCommand = "fds5";
  if (v.options.mpiCommand.empty()) v.options.mpiCommand = "fds5_mpi";
  if (v.options.launcher.empty()) v.options.launcher = "mpiexec";
  // With no profile the combo box gives -1, which is kept as 0.
  v.currentProfile = std::max(0, m_profile->currentIndex());
  return v;
}
