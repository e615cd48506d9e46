import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Meteogram

// The home screen: legend pane (in a window wider than high), heading, the forecast's place,
// and the floating buttons above them. The menu and the dialogs open here; what they change goes
// to C++.
Item {
    id: page

    required property MyHomePageState home
    required property ForecastState forecastState
    required property CityChooser cities
    required property LinkOpener links
    required property ChartExporter exporter

    objectName: "homePage"

    // The menu button: the menu, whose rows then act through act().
    function _menuMain() {
        mainMenu.open();
    }
    function _selectCity() {
        if (page.cities.open())
            cityDialog.open();
    }
    function msgLegend() {
        legendDialog.open();
    }
    function _showInfo() {
        helpDialog.open();
    }
    function _showAbout() {
        aboutDialog.open();
    }
    // A row of the menu, chosen after the menu has closed.
    function act(action: int) {
        switch (action) {
        case MainMenuModel.RemoveAdvertising:
            page.home.removeAdvertising();
            break;
        case MainMenuModel.SelectCity:
            page._selectCity();
            break;
        case MainMenuModel.ShowLegend:
            page.msgLegend();
            break;
        case MainMenuModel.Reload:
            page.home.reload();
            break;
        case MainMenuModel.ShowInfo:
            page._showInfo();
            break;
        case MainMenuModel.OpenStore:
            page.links.open(LinkOpener.Store);
            break;
        case MainMenuModel.OpenWeb:
            page.links.open(LinkOpener.Web);
            break;
        case MainMenuModel.OpenDownload:
            page.links.open(LinkOpener.Download);
            break;
        case MainMenuModel.ShowAbout:
            page._showAbout();
            break;
        }
    }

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
            text: "Прогноз на 48 часов для г. " + page.forecastState.cityName
        }

        ForecastPlace {
            id: forecastPlace
            width: parent.width
            height: parent.height - heading.height
            home: page.home
            forecastState: page.forecastState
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
        onActivated: page.exporter.copy(forecastPlace.view)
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
            visible: !page.forecastState.advRemoved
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
            onClicked: page._menuMain()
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
        forecastState: page.forecastState
        onChosen: action => page.act(action)
    }
    CityDialog {
        id: cityDialog
        cities: page.cities
    }
    LegendDialog {
        id: legendDialog
    }
    GestureHelpDialog {
        id: helpDialog
    }
    AboutDialog {
        id: aboutDialog
        text: page.home.aboutText
    }
    SaveChartDialog {
        id: saveChartDialog
        exporter: page.exporter
        view: forecastPlace.view
        plainBackground: page.GraphicsInfo.api === GraphicsInfo.Software
    }
}
