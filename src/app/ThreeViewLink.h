// Ties the 三维视图 panel to the text: the view follows the document after a pause in
// typing (rebuilding only the records that changed), the record under the caret is
// highlighted, a click on an object puts the caret on its record, and records with errors
// are drawn in the error colour.
#pragma once
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "scenario/InputModel.h"
#include "scenario/SceneCamera.h"
#include "scenario/SceneRecords.h"

class CLumEditDoc;
class CCinderView;
class CThreeViewPanel;
class QMainWindow;
class QSettings;

class CThreeViewLink : public QObject {
  Q_OBJECT
 public:
  CThreeViewLink(QMainWindow* frame, std::function<CLumEditDoc*()> document,
                 std::function<CCinderView*()> view);

  // The command 三维视图: shows the panel with the document as it stands.
  void Show();
  // Reads the document again now (the pause in typing, without waiting for it).
  void Refresh();
  // Follows the caret now.
  void FollowCaret();
  // The logical lines the last scenario check found errors on (sorted).
  void SetErrorLines(std::vector<int> lines);
  // Where a clicked record is shown: its first and last logical lines.
  void SetPlaceHandler(std::function<void(int, int)> f) { m_showPlace = std::move(f); }
  // Where each file's camera is kept across sessions: read now, written when the camera
  // has come to rest, when another file is shown and by SaveCamera.
  void SetSettings(std::function<std::unique_ptr<QSettings>()> open);
  // Keeps the present camera in the settings now (the program is ending).
  void SaveCamera();

  CThreeViewPanel* Panel() const { return m_panel; }

  // A document larger than this is read again only when the panel is shown, never while
  // typing.
  static constexpr int kAutoLimit = 64 << 20;

 private:
  void OnTick();
  std::vector<long long> Signature() const;
  // Keeps the camera once it has stayed put for a few ticks.
  void KeepCameraAtRest();
  void WriteCameras();

  QMainWindow* m_frame;
  std::function<CLumEditDoc*()> m_document;
  std::function<CCinderView*()> m_view;
  std::function<void(int, int)> m_showPlace;
  CThreeViewPanel* m_panel = nullptr;
  QTimer m_tick;
  std::vector<long long> m_built, m_seen;
  int m_quiet = 0;
  scene::SceneFollower m_follower;
  std::vector<int> m_errors;
  QString m_file;
  std::function<std::unique_ptr<QSettings>()> m_openSettings;
  scene::Camera m_lastCamera;
  int m_cameraQuiet = 0;
};
