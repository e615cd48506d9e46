import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Meteogram

// The home screen: legend pane (in a window wider than high), heading, the forecast's place,
// and the floating buttons above them.
Item {
    id: page

    required property MyHomePageState home

    Item {
        id: legendPane
        objectName: "legendPane"
        visible: page.home.showsLegend
        width: visible ? page.width / 4 : 0
        height: page.height
        Accessible.role: Accessible.Graphic
        Accessible.name: "Легенда"
        Accessible.description: "Условные обозначения графика прогноза погоды"

        ZoomPanView {
            // Every build gives the legend a new transformation.
            property int build: page.home.buildCount
            onBuildChanged: resetTransform()

            anchors.fill: parent
            maxScale: 2.0
            Image {
                anchors.fill: parent
                source: "qrc:/assets/images/leg_um_ru_cbase_256.png"
                fillMode: Image.Stretch
                smooth: true
            }
        }
    }

    Column {
        id: mainColumn
        objectName: "mainColumn"
        x: legendPane.width
        width: page.width - legendPane.width
        height: page.height

        Label {
            id: heading
            objectName: "heading"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Прогноз на 48 часов для г. " + page.home.cityName
        }

        ForecastPlace {
            id: forecastPlace
            width: parent.width
            height: parent.height - heading.height
            home: page.home
        }
    }

    Shortcut {
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        onActivated: Qt.quit()
    }
    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        onActivated: page.home.reload()
    }
    Shortcut {
        sequences: ["+", "=", "Ctrl++", "Ctrl+="]
        enabled: forecastPlace.chart !== null
        onActivated: forecastPlace.chart.zoomBy(1.25)
    }
    Shortcut {
        sequences: ["-", "Ctrl+-"]
        enabled: forecastPlace.chart !== null
        onActivated: forecastPlace.chart.zoomBy(0.8)
    }
    Shortcut {
        sequence: "0"
        enabled: forecastPlace.chart !== null
        onActivated: forecastPlace.chart.resetTransform()
    }
    Shortcut {
        sequence: "Ctrl+S"
        enabled: forecastPlace.chart !== null
        onActivated: saveChartDialog.openForChart(page.Overlay.overlay)
    }
    Shortcut {
        sequence: "Ctrl+C"
        enabled: forecastPlace.chart !== null
        onActivated: page.home.copyChart()
    }

    // Placed as a floating button at the bottom end of a page: 16 in from the right and bottom,
    // and above the message bar while it shows.
    Item {
        id: floatingLayer
        objectName: "floatingLayer"
        x: -16
        y: -16 - (messageBar.visible ? messageBar.height : 0)
        width: page.width
        height: page.height

        FloatingButton {
            objectName: "removeButton"
            x: floatingLayer.width - width
            y: page.home.sceenSize.height / 18 + 20
            visible: !page.home.advRemoved
            color: Material.color(Material.Red)
            iconColor: "white"
            glyph: "\ue92b" // delete_forever
            toolTip: "Убрать рекламу"
            description: "Убирает рекламную полосу над графиком; выбор сохраняется"
            onClicked: page.home.removeAdvertising()
        }

        FloatingButton {
            objectName: "menuButton"
            x: floatingLayer.width - 20 - width
            y: floatingLayer.height - 20 - height
            glyph: "\ue5d2" // menu
            toolTip: "Меню"
            description: "Город, легенда, обновление прогноза, справка, ссылки и сведения о программе"
            onClicked: page.home._menuMain()
        }
    }

    MessageBar {
        id: messageBar
        anchors.bottom: parent.bottom
        width: page.width
        messages: page.home.messageBar
    }

    MainMenu {
        id: mainMenu
        home: page.home
    }
    CityDialog {
        id: cityDialog
        home: page.home
    }
    LegendDialog {
        id: legendDialog
    }
    GestureHelpDialog {
        id: helpDialog
    }
    AboutDialog {
        id: aboutDialog
    }
    SaveChartDialog {
        id: saveChartDialog
        home: page.home
        plainBackground: page.GraphicsInfo.api === GraphicsInfo.Software
    }

    Connections {
        target: page.home
        function onMenuRequested() { mainMenu.open(); }
        function onCityListRequested() { cityDialog.open(); }
        function onLegendRequested() { legendDialog.open(); }
        function onInfoRequested() { helpDialog.open(); }
        function onAboutRequested(text: string) {
            aboutDialog.text = text;
            aboutDialog.open();
        }
    }
}
