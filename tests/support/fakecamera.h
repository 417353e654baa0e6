#pragma once
// A camera for tests: a plain widget as its live picture, and a still picture, a failure or no
// camera at all, as the test sets it.

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <memory>

#include "platform/camera.h"

struct FakeCameraState {
    QImage frame;     // what a shot returns; null: the shot fails with `failure`
    QString problem;  // set: there is no camera
    QString failure = QStringLiteral("没有画面。");
    int shots = 0;
    bool open = false;  // a camera exists and has not been released
};

class FakeCamera : public camera::Camera {
public:
    FakeCamera(FakeCameraState& state, QWidget* parent)
        : state_(state), view_(new QLabel(QStringLiteral("camera"), parent)) {
        view_->setObjectName(QStringLiteral("fakeCameraView"));
        state_.open = true;
    }
    ~FakeCamera() override {
        state_.open = false;
        delete view_.data();
    }
    QWidget* view() override { return state_.problem.isEmpty() ? view_.data() : nullptr; }
    QString problem() const override { return state_.problem; }
    QImage capture(QString* error) override {
        ++state_.shots;
        if (state_.frame.isNull()) *error = state_.failure;
        return state_.frame;
    }

private:
    FakeCameraState& state_;
    QPointer<QLabel> view_;
};

// Every camera opened from now on is a fake one over `state`.
inline void useFakeCamera(FakeCameraState& state) {
    camera::setFactory(
        [&state](QWidget* parent) { return std::make_unique<FakeCamera>(state, parent); });
}
