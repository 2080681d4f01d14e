import QtQuick 2.9
import QtQuick.Controls 2.2

ApplicationWindow {
    visible: true
    width: 1280
    height: 720
    flags: Qt.FramelessWindowHint
}
