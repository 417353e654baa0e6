/*
 * Shows the default webcam in a widget and takes still pictures from it. open() returns what the
 * factory makes if one is set, otherwise a QtCamera, whose constructor starts the preview. From
 * then on Qt's signals drive its state: a new frame replaces last_, an error replaces problem_,
 * and capture() answers from those two.
 */
#include "platform/camera.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace camera {

namespace {

Factory gFactory;

const QString kNoCamera = QStringLiteral("没有找到摄像头。");

// The preview runs through the capture session into the video widget; a shot is the last frame
// that widget received, so it is exactly what the operator sees.
class QtCamera : public Camera {
public:
    explicit QtCamera(QWidget* parent) : view_(new QVideoWidget(parent)) {
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        // Without a device camera_ stays null and nothing is connected, but view_ already exists
        // for the caller to place.
        if (device.isNull()) {
            problem_ = kNoCamera;
            return;
        }
        camera_ = std::make_unique<QCamera>(device);
        QObject::connect(camera_.get(), &QCamera::errorOccurred,
                         [this](QCamera::Error, const QString& text) {
                             problem_ = text.isEmpty() ? QStringLiteral("摄像头无法使用。") : text;
                         });
        QObject::connect(view_->videoSink(), &QVideoSink::videoFrameChanged,
                         [this](const QVideoFrame& frame) { last_ = frame; });
        session_.setCamera(camera_.get());
        session_.setVideoOutput(view_.data());
        camera_->start();
    }
    ~QtCamera() override {
        if (camera_) camera_->stop();
        // Detached before the widget is deleted, so the session is not left pointing at it.
        session_.setVideoOutput(nullptr);
        session_.setCamera(nullptr);
        delete view_.data();
    }

    QWidget* view() override { return view_.data(); }
    QString problem() const override { return problem_; }

    QImage capture(QString* error) override {
        QImage image = last_.isValid() ? last_.toImage() : QImage();
        // The caller may pass a null error; it is written only when there is no picture.
        if (image.isNull() && error)
            *error = problem_.isEmpty() ? QStringLiteral("摄像头还没有送来画面。") : problem_;
        return image;
    }

private:
    // The parent may delete the widget first; the QPointer is then null and the destructor's
    // delete does nothing.
    QPointer<QVideoWidget> view_;
    QMediaCaptureSession session_;
    std::unique_ptr<QCamera> camera_;
    QVideoFrame last_;
    QString problem_;
};

}  // namespace

std::unique_ptr<Camera> open(QWidget* parent) {
    if (gFactory) return gFactory(parent);
    return std::make_unique<QtCamera>(parent);
}

void setFactory(Factory factory) {
    gFactory = std::move(factory);
}

}  // namespace camera
