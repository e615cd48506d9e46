import QtQuick
import QtQuick.Controls.Material
import Meteogram

ApplicationWindow {
    id: window

    required property MyHomePageState home
    required property ForecastState forecastState
    required property CityChooser cities
    required property RecentChoices recent
    required property PlaceFinder places
    required property LinkOpener links
    required property ChartExportActions exporter
    required property ChartClock chartClock
    // The desktop asks for dark windows; it may change while the window shows.
    required property bool darkTheme

    // Shown by the home screen's set-up: nothing is drawn before the home screen exists.
    visible: false
    width: 1200
    height: 800
    title: "Прогноз погоды"

    Material.theme: darkTheme ? Material.Dark : Material.Light
    Material.primary: Material.BlueGrey
    Material.accent: Material.BlueGrey

    HomePage {
        anchors.fill: parent
        home: window.home
        forecastState: window.forecastState
        cities: window.cities
        recent: window.recent
        places: window.places
        links: window.links
        exporter: window.exporter
        chartClock: window.chartClock
    }
}
