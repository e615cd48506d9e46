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
    required property ChartClock clock
    required property ChartWords words

    objectName: "chart"
    maxScale: 5.0
    minScale: 0.8

    Accessible.role: Accessible.Graphic
    Accessible.name: "График прогноза погоды"
    Accessible.description: (chart.view.runLine !== "" ? chart.view.runLine + ". " : "")
        + (axis.reach !== "" ? axis.reach + ". " : "")
        + (chart.words.description !== "" ? chart.words.description + " " : "")
        + "Метеограмма на 48 часов для " + PlaceTexts.placeOf(chart.forecastState.cityName)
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
            id: image
            objectName: "chartPicture"
            width: chart.width
            height: chart.height
            source: chart.view.image
            cache: false
            // At its own size when it fits, scaled down evenly when it does not; never up.
            fillMode: implicitWidth <= width && implicitHeight <= height ? Image.Pad : Image.PreserveAspectFit
            smooth: true
        }
    }

    ChartTimeAxis {
        id: axis
        view: chart.view
        clock: chart.clock
        pointerX: hover.hovered ? hover.point.position.x : (pictureSpace.held ? hold.point.position.x : -1)
    }

    // Where a point of the shown picture is in the view, as zoom and pan have put it.
    function viewX(x: real): real {
        return chart.offset.x + chart.zoom * (pictureSpace.x + pictureSpace.pixel * x);
    }
    function viewY(y: real): real {
        return chart.offset.y + chart.zoom * (pictureSpace.y + pictureSpace.pixel * y);
    }

    // The shown picture's own pixels, laid over it, where the pointer is read.
    Item {
        id: pictureSpace

        // Logical pixels per picture pixel.
        readonly property real pixel: image.implicitWidth > 0 ? image.paintedWidth / image.implicitWidth : 1
        // A finger held still on a touch screen, as the mouse hovers.
        property bool held: false

        x: (chart.width - image.paintedWidth) / 2
        y: (chart.height - image.paintedHeight) / 2
        width: image.implicitWidth
        height: image.implicitHeight
        scale: pixel
        transformOrigin: Item.TopLeft

        HoverHandler {
            id: hover
        }

        TapHandler {
            id: hold
            acceptedDevices: PointerDevice.TouchScreen
            onLongPressed: pictureSpace.held = true
            onPressedChanged: {
                if (!hold.pressed)
                    pictureSpace.held = false;
            }
        }
    }

    // What the chart draws of its hours, in the view's own pixels, placed through zoom and pan:
    // lines whole pixels wide at every zoom on both renderers (the software one drops a column of a
    // line on a fractional pixel), and a frame at rest only when now has moved a whole pixel.
    Item {
        parent: chart
        width: chart.width
        height: chart.height

        // The past, left of now: veiled up to the middle of the now line, never beyond it.
        Rectangle {
            objectName: "pastVeil"
            visible: axis.nowShown
            x: chart.viewX(axis.plot.left)
            y: chart.viewY(axis.plot.top)
            width: Math.round(chart.viewX(axis.nowX)) - x
            height: chart.viewY(axis.plot.bottom) - y
            color: Qt.rgba(0.45, 0.45, 0.45, 0.22)
        }

        Rectangle {
            objectName: "nowLine"
            visible: axis.nowShown
            x: Math.round(chart.viewX(axis.nowX)) - 1
            y: chart.viewY(axis.plot.top)
            width: 2
            height: chart.viewY(axis.plot.bottom) - y
            color: "#e53935"
        }

        Rectangle {
            objectName: "hourLine"
            visible: axis.hourShown
            x: Math.floor(chart.viewX(axis.hourX))
            y: chart.viewY(axis.plot.top)
            width: 1
            height: chart.viewY(axis.plot.bottom) - y
            color: "#37474f"
        }

        // The hour under the pointer, at the top of the plot and never outside the view.
        Rectangle {
            objectName: "hourLabel"
            visible: axis.hourShown
            x: Math.max(0, Math.min(chart.width - width, chart.viewX(axis.hourX) - width / 2))
            y: Math.max(4, chart.viewY(axis.plot.top) + 4)
            width: hourText.implicitWidth + 12
            height: hourText.implicitHeight + 6
            radius: 3
            color: Qt.rgba(1, 1, 1, 0.92)
            border.color: "#37474f"

            Text {
                id: hourText
                anchors.centerIn: parent
                text: axis.hourLabel
                font.pixelSize: 12
                color: "#263238"
            }
        }
    }
}
