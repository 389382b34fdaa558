// The 三维视图 panel: the scenario's meshes, obstructions, holes, vents, devices and slice
// planes drawn in 3D beside the text. Drag to orbit, Shift+drag or the middle button to
// pan, the wheel zooms toward the pointer; buttons give the fixed views and "fit all".
// Clicking an object asks for its record; the record under the caret is highlighted.
#pragma once
#include <QDockWidget>
#include <QImage>
#include <QPoint>
#include <QWidget>
#include <vector>

#include "app/ThreeViewCameras.h"
#include "scenario/SceneCamera.h"
#include "scenario/SceneGeometry.h"
#include "scenario/SceneRaster.h"

class QAction;
class QLabel;

// The drawing surface: draws the scene with the software rasteriser and turns mouse
// gestures into camera moves and picks.
class CSceneCanvas : public QWidget {
  Q_OBJECT
 public:
  CSceneCanvas(scene::Scene& scene, QWidget* parent);

  scene::Camera& Camera() { return m_camera; }
  // A camera kept from before: it stays as it is when the panel changes size.
  void SetCamera(const scene::Camera& c) {
    m_camera = c;
    m_fitPending = false;
    update();
  }
  scene::RenderOptions& Options() { return m_options; }
  // The frame as drawn for the present camera, size and scene.
  QImage Frame();
  // The object under a pixel, or -1.
  int ObjectAt(QPoint p) const;
  void FitAll();
  void FrameBox(const scene::Box& box);
  // True when the box is wholly on screen.
  bool Shows(const scene::Box& box) const;

 signals:
  void objectClicked(int object);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void Render();

  scene::Scene& m_scene;
  scene::Camera m_camera;
  scene::RenderOptions m_options;
  scene::Raster m_raster;
  // What the last frame showed, so a repaint with nothing changed draws nothing again.
  struct Drawn {
    unsigned revision = ~0u;
    scene::Camera camera;
    int w = 0, h = 0, highlight = -2;
    bool cells = false;
  } m_drawn;
  QPoint m_press, m_last;
  Qt::MouseButton m_button = Qt::NoButton;
  bool m_dragged = false;
  // The view is fitted and the user has not moved it since.
  bool m_fitPending = false;
};

class CThreeViewPanel : public QDockWidget {
  Q_OBJECT
 public:
  explicit CThreeViewPanel(QWidget* parent = nullptr);

  // Shows the records of the file named `file`; the same file again rebuilds only what
  // changed. Another file's camera is the one kept for `cameraKey` (see CSceneCameras),
  // else all of it fitted; the camera of the file before is kept for its key.
  void ShowRecords(std::vector<scene::SceneRecord> records, const QString& file,
                   const QByteArray& cameraKey = {});
  // Keeps the present camera for the file shown; false when nothing changed.
  bool KeepCamera() { return m_cameras.Keep(m_cameraKey, m_canvas->Camera()); }
  const QByteArray& CameraKey() const { return m_cameraKey; }
  CSceneCameras& Cameras() { return m_cameras; }
  // Highlights the object of the record on logical line `line` (-1: none), framing it
  // when it is off screen.
  void HighlightLine(int line);

  scene::Scene& Scene() { return m_scene; }
  CSceneCanvas* Canvas() const { return m_canvas; }
  int Highlighted() const { return m_canvas->Options().highlight; }
  QAction* PresetAction(scene::Preset p) const;
  QAction* FitAction() const { return m_fit; }
  QAction* CellsAction() const { return m_cells; }
  QAction* SnapAction() const { return m_snap; }

 signals:
  // The record of a clicked object: its first and last logical lines.
  void recordClicked(int firstLine, int lastLine);

 private:
  void UpdateSummary();

  scene::Scene m_scene;
  CSceneCanvas* m_canvas = nullptr;
  QLabel* m_summary = nullptr;
  QAction* m_presets[4] = {};
  QAction* m_fit = nullptr;
  QAction* m_cells = nullptr;
  QAction* m_snap = nullptr;
  QString m_file;
  bool m_shown = false;
  int m_line = -1;
  QByteArray m_cameraKey;
  CSceneCameras m_cameras;
};
