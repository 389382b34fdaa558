/*
 * Keeps a bounded list of cameras by file key, newest first, and carries it to and from an array
 * in the settings. KeyOf turns a file name into the key that Find and Keep work with. Write stores
 * the list in its present order and Read takes it back in the same order, so which file was shown
 * last survives a restart. Format and Parse are a pair and must agree on the seven numbers and
 * their order.
 */
#include "app/ThreeViewCameras.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {
const char kGroup[] = "ThreeViewCameras";
constexpr double kPi = 3.14159265358979323846;
}  // namespace

QByteArray CSceneCameras::KeyOf(const std::string& path) {
  if (path.empty()) return {};
  // With a null buffer realpath allocates the result itself, so it has to be freed once the key
  // has copied it.
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return {};
  QByteArray key(real);
  std::free(real);
  return key;
}

const scene::Camera* CSceneCameras::Find(const QByteArray& key) const {
  for (const auto& [k, camera] : m_list)
    if (k == key) return &camera;
  return nullptr;
}

bool CSceneCameras::Keep(const QByteArray& key, const scene::Camera& camera) {
  if (key.isEmpty()) return false;
  // False tells the caller that there is nothing new to write. The same camera further down the
  // list still goes on, because its place changes.
  if (!m_list.empty() && m_list.front().first == key && m_list.front().second == camera)
    return false;
  auto it = std::find_if(m_list.begin(), m_list.end(), [&](const auto& e) { return e.first == key; });
  if (it != m_list.end()) m_list.erase(it);
  m_list.insert(m_list.begin(), {key, camera});
  // The new entry is at the front, so cutting the tail drops the oldest.
  if (int(m_list.size()) > kLimit) m_list.resize(kLimit);
  return true;
}

QString CSceneCameras::Format(const scene::Camera& c) {
  // Seventeen digits bring every double back exactly.
  QStringList parts;
  for (double v : {c.target.x, c.target.y, c.target.z, c.distance, c.yaw, c.pitch, c.fovY})
    parts << QString::number(v, 'g', 17);
  return parts.join(' ');
}

bool CSceneCameras::Parse(const QString& text, scene::Camera& c) {
  const QStringList parts = text.split(' ', Qt::SkipEmptyParts);
  if (parts.size() != 7) return false;
  double v[7];
  for (int i = 0; i < 7; ++i) {
    bool ok = false;
    v[i] = parts[i].toDouble(&ok);
    if (!ok || !std::isfinite(v[i])) return false;
  }
  // A pitch of exactly a quarter turn passes, while the field of view must lie strictly between 0
  // and pi. The camera is filled in only after every test, so a refused text leaves it untouched.
  if (!(v[3] > 0) || std::fabs(v[5]) > kPi / 2 || !(v[6] > 0 && v[6] < kPi)) return false;
  c.target = {v[0], v[1], v[2]};
  c.distance = v[3];
  c.yaw = v[4];
  c.pitch = v[5];
  c.fovY = v[6];
  return true;
}

void CSceneCameras::Read(QSettings& settings) {
  m_list.clear();
  const int n = settings.beginReadArray(kGroup);
  // The limit counts accepted entries, so a skipped one takes no place from a good one further on.
  for (int i = 0; i < n && int(m_list.size()) < kLimit; ++i) {
    settings.setArrayIndex(i);
    const QVariant file = settings.value("File");
    // A name that is not text was written as bytes.
    const QByteArray key = file.typeId() == QMetaType::QByteArray ? file.toByteArray()
                                                                 : QFile::encodeName(file.toString());
    scene::Camera camera;
    // Of two entries with one key the first wins, which is the more recent as Write stores them.
    if (key.isEmpty() || Find(key) || !Parse(settings.value("Camera").toString(), camera)) continue;
    m_list.emplace_back(key, camera);
  }
  settings.endArray();
}

void CSceneCameras::Write(QSettings& settings) const {
  settings.remove(kGroup);  // entries beyond the current ones must not come back
  settings.beginWriteArray(kGroup, int(m_list.size()));
  for (int i = 0; i < int(m_list.size()); ++i) {
    const auto& [key, camera] = m_list[std::size_t(i)];
    settings.setArrayIndex(i);
    // Decoding and encoding again shows whether the name survives as text; if the bytes differ,
    // only the raw key would find the file again.
    const QString text = QFile::decodeName(key);
    // Readable text where the name is text; the bytes themselves where it is not.
    settings.setValue("File", QFile::encodeName(text) == key ? QVariant(text) : QVariant(key));
    settings.setValue("Camera", Format(camera));
  }
  settings.endArray();
  settings.sync();
}
