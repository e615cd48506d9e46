import QtQuick
import Meteogram

// One composition of the chart: the picture under its mask in a zoom-and-pan view, with the
// swipe-to-reload handlers. Each composition is made anew: a new transformation, pinch flag and
// mask decode.
ZoomPanView {
    id: chart

    required property ForecastView view
    required property MyHomePageState home
    required property ForecastState forecastState

    objectName: "chart"
    maxScale: 5.0
    minScale: 0.8

    Accessible.role: Accessible.Graphic
    Accessible.name: "График прогноза погоды"
    Accessible.description: (chart.view.runLine !== "" ? chart.view.runLine + ". " : "")
        + "Метеограмма на 48 часов для г. " + chart.forecastState.cityName
        + ". Плюс и минус меняют масштаб, ноль показывает весь график; F5 обновляет прогноз,"
        + " Ctrl+S сохраняет график в файл, Ctrl+C копирует его"

    SwipeToReload {
        id: swipe
        onReloadRequested: chart.home.reload()
    }
    onInteractionStarted: pointerCount => swipe.started(pointerCount)
    onInteractionUpdated: pointerCount => swipe.updated(pointerCount)
    onInteractionEnded: (velocity, scaleVelocity) => swipe.ended(velocity, scaleVelocity)

    TapHandler {
        onDoubleTapped: chart.home.toggleLegend()
    }

    BlendModeWidget {
        objectName: "chartMask"
        width: chart.width
        height: chart.height
        maskAsset: chart.view.maskAsset
        verticalAmendment: chart.view.verticalAmendment
        blendMode: BlendModeWidget.SourceOver

        Image {
            width: chart.width
            height: chart.height
            source: chart.view.image
            cache: false
            // At its own size when it fits, scaled down evenly when it does not; never up.
            fillMode: implicitWidth <= width && implicitHeight <= height ? Image.Pad : Image.PreserveAspectFit
            smooth: true
        }
    }
}
