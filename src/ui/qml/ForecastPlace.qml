pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Meteogram

// Where the forecast shows: a progress indicator while its load runs, an error icon when it
// failed, and the chart once it has come.
Item {
    id: place

    required property MyHomePageState home
    property ForecastView view: home.forecast
    // The chart's zoom-and-pan view while a chart is shown (for the keyboard's zoom keys).
    readonly property ZoomPanView chart: chartLoader.item as ZoomPanView

    // The indicator is white; a blue-grey disc behind it keeps it visible on the light page.
    Rectangle {
        anchors.centerIn: parent
        width: 76
        height: 76
        radius: width / 2
        color: Material.color(Material.BlueGrey, Material.Shade300)
        visible: progress.running

        BusyIndicator {
            id: progress
            objectName: "progress"
            anchors.centerIn: parent
            width: 60
            height: 60
            running: place.view !== null && place.view.status === ForecastView.Loading
            Material.accent: "white"
        }
    }

    Icon {
        objectName: "errorIcon"
        anchors.centerIn: parent
        size: 60
        visible: place.view !== null && place.view.status === ForecastView.Failed
        color: Material.color(Material.Red)
        text: "\ue001" // error_outline
    }

    Loader {
        id: chartLoader
        anchors.fill: parent
        // Each composition of the chart is made anew: a new transformation and pinch flag.
        active: place.view !== null && place.view.status === ForecastView.Chart
        sourceComponent: ZoomPanView {
            id: zoomPan
            objectName: "chart"
            maxScale: 5.0
            minScale: 0.8

            SwipeToReload {
                id: swipe
                onReloadRequested: place.home.reload()
            }
            onInteractionStarted: pointerCount => swipe.started(pointerCount)
            onInteractionUpdated: pointerCount => swipe.updated(pointerCount)
            onInteractionEnded: (velocity, scaleVelocity) => swipe.ended(velocity, scaleVelocity)

            TapHandler {
                onDoubleTapped: place.home.toggleLegend()
            }

            BlendModeWidget {
                objectName: "chartMask"
                width: zoomPan.width
                height: zoomPan.height
                maskAsset: place.view.maskAsset
                verticalAmendment: place.view.verticalAmendment
                blendMode: BlendModeWidget.SourceOver

                Image {
                    width: zoomPan.width
                    height: zoomPan.height
                    source: place.view.image
                    cache: false
                    // At its own size when it fits, scaled down evenly when it does not; never up.
                    fillMode: implicitWidth <= width && implicitHeight <= height ? Image.Pad : Image.PreserveAspectFit
                    smooth: true
                    mipmap: true
                }
            }
        }
    }
}
