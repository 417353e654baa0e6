#pragma once
// The webcam: a live picture shown in a window and still pictures of its current frame. Tests
// replace the camera with one of their own.

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace camera {

class Camera {
public:
    virtual ~Camera() = default;
    // The live picture, for the caller to place; it belongs to the camera.
    virtual QWidget* view() = 0;
    // "" while the camera works; otherwise why there is no picture, in words for the operator.
    virtual QString problem() const = 0;
    // A still picture of the current frame; a null image, with `error` saying why, when there is
    // none.
    virtual QImage capture(QString* error) = 0;
};

// The machine's default camera with its preview running; it stops when destroyed. Without a
// camera the result still exists and says so through problem().
std::unique_ptr<Camera> open(QWidget* parent);

// Test hook: open() asks this factory instead of the machine (an empty one restores the machine).
using Factory = std::function<std::unique_ptr<Camera>(QWidget* parent)>;
void setFactory(Factory factory);

}  // namespace camera
