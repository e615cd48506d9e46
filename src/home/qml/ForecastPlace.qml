import QtQuick
import QtQuick.Controls.Material
import Meteogram

// Where the forecast shows: a progress indicator while its load runs, an error icon when it
// failed, and the chart once it has come; a kept chart of the place shows under the first two.
Item {
    id: place

    required property MyHomePageState home
    required property ForecastState forecastState
    required property ChartClock chartClock
    required property ChartWords words
    property ForecastView view: home.forecast
    // The chart's zoom-and-pan view while a chart is shown (for the keyboard's zoom keys).
    readonly property ZoomPanView chart: chartLoader.item as ZoomPanView

    // A chart is composed anew for each view and each forecast that it shows: this load's chart,
    // or a kept one under the progress indicator or the error icon, until this load's comes.
    Loader {
        id: chartLoader
        objectName: "chartLoader"
        anchors.fill: parent
        readonly property ForecastView wantedView: place.view !== null && place.view.chartShown ? place.view : null
        readonly property string wantedImage: wantedView !== null ? String(wantedView.image) : ""
        property ForecastView composedView: null
        property string composedImage

        // Called when either changes: the view's image is read here, not through `wantedImage`,
        // whose binding may not yet follow a new view, so that a new view's chart is made once.
        function compose() {
            const image = wantedView !== null ? String(wantedView.image) : "";
            if (wantedView === composedView && image === composedImage)
                return;
            composedView = wantedView;
            composedImage = image;
            if (wantedView !== null)
                setSource("Chart.qml", {"view": wantedView, "home": place.home, "forecastState": place.forecastState,
                                        "clock": place.chartClock, "words": place.words});
            else
                setSource("");
        }
        onWantedViewChanged: compose()
        onWantedImageChanged: compose()
    }

    // The indicator is white; a blue-grey disc behind it keeps it visible on the light page.
    Rectangle {
        anchors.centerIn: parent
        width: 76
        height: 76
        radius: width / 2
        color: Material.color(Material.BlueGrey, Material.Shade300)
        visible: progress.running

        ProgressSpinner {
            id: progress
            objectName: "progress"
            anchors.centerIn: parent
            width: 60
            height: 60
            running: place.view !== null && place.view.status === ForecastView.Loading
            Accessible.role: Accessible.ProgressBar
            Accessible.name: "Прогноз загружается"
        }
    }

    Icon {
        objectName: "errorIcon"
        anchors.centerIn: parent
        size: 60
        visible: place.view !== null && place.view.status === ForecastView.Failed
        color: Material.color(Material.Red)
        text: "\ue001" // error_outline
        // Unlike other icons this one says something of its own: that the load failed.
        Accessible.ignored: false
        Accessible.role: Accessible.Graphic
        Accessible.name: "Прогноз не загрузился"
        Accessible.description: "Сбой связи или сервиса; F5 или свайп вниз загружают прогноз снова"
    }

}
