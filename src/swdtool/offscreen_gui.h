#pragma once
// Drawing with text in a program without a display.
#include <QGuiApplication>

#include <memory>

namespace wimdesk {

// A QGuiApplication on the offscreen platform (unless QT_QPA_PLATFORM names another), which
// QPainter's text needs; none when the process has an application already.
std::unique_ptr<QGuiApplication> start_offscreen_gui();

}  // namespace wimdesk
