import QtQuick
import QtQuick.Controls.Material

// The application's window size and theme, so that both draw the same number of pixels.
ApplicationWindow {
    visible: true
    width: 1200
    height: 800
    title: "Прогноз погоды"

    Material.theme: Material.Light
    Material.primary: Material.BlueGrey
    Material.accent: Material.BlueGrey

    Label {
        anchors.centerIn: parent
        text: "Прогноз на 48 часов"
    }
}
