import QtQuick
import Meteogram

// The meteogram's legend, stretched over the dialog and zoomable up to twice its size. A tap on
// the picture closes the dialog; zooming and dragging do not.
AppDialog {
    id: dialog

    objectName: "legendDialog"
    accessibleName: "Легенда"
    accessibleDescription: "Условные обозначения графика прогноза погоды; нажатие на них закрывает окно"
    padding: 5
    topPadding: 5
    bottomPadding: 5
    // Each opening shows the whole legend again.
    onAboutToShow: view.resetTransform()

    background: Rectangle {
        color: "#fdf9ee"
        border.color: "black"
        border.width: 1
    }

    ZoomPanView {
        id: view
        anchors.fill: parent
        objectName: "legendView"
        implicitWidth: legend.implicitWidth
        implicitHeight: legend.implicitHeight
        maxScale: 2.0
        minScale: 0.8
        Accessible.role: Accessible.Graphic
        Accessible.name: "Условные обозначения"

        Image {
            id: legend
            anchors.fill: parent
            source: "qrc:/assets/images/leg_um_ru_cbase_256.png"
            fillMode: Image.Stretch
            smooth: true
        }
        TapHandler {
            onTapped: dialog.close()
        }
    }
}
