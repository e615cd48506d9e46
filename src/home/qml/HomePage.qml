pragma ComponentBehavior: Bound
import QtQuick
import QtQml.Models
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
    required property RecentChoices recent
    required property PlaceFinder places
    required property LinkOpener links
    required property ChartExportActions exporter
    required property ChartClock chartClock

    objectName: "homePage"

    // The menu button: the menu, whose rows then act through act().
    function _menuMain() {
        mainMenu.popup().open();
    }
    function _selectCity() {
        if (page.cities.open())
            cityDialog.popup().open();
    }
    function msgLegend() {
        legendDialog.popup().open();
    }
    function _showInfo() {
        helpDialog.popup().open();
    }
    function showSettings() {
        settingsDialog.popup().open();
    }
    function _showAbout() {
        aboutDialog.popup().open();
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
        case MainMenuModel.CopyTable:
            page.exporter.copyTable(forecastPlace.view);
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
        case MainMenuModel.ShowSettings:
            page.showSettings();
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
            text: "Прогноз на 48 часов для " + PlaceTexts.placeOf(page.forecastState.cityName)
        }

        Label {
            id: runLine
            objectName: "runLine"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: heading.font.pixelSize * 0.85
            color: Material.secondaryTextColor
            text: forecastPlace.view !== null ? forecastPlace.view.runLine : ""
        }

        // What the chart says from now on, read off its picture.
        Label {
            id: wordsLine
            objectName: "wordsLine"
            width: parent.width
            visible: text !== ""
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: heading.font.pixelSize * 0.85
            text: words.summary
        }

        ChartWords {
            id: words
            view: forecastPlace.view
            clock: page.chartClock
        }

        ForecastPlace {
            id: forecastPlace
            width: parent.width
            height: parent.height - heading.height - runLine.height - (wordsLine.visible ? wordsLine.height : 0)
            home: page.home
            forecastState: page.forecastState
            chartClock: page.chartClock
            words: words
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
    // Ctrl+1 … Ctrl+5: the recent places, the latest first.
    Instantiator {
        model: 5
        delegate: Shortcut {
            required property int index
            sequence: "Ctrl+" + (index + 1)
            onActivated: page.recent.choose(index)
        }
    }
    Shortcut {
        sequence: "Ctrl+S"
        enabled: forecastPlace.chart !== null
        onActivated: saveChartDialog.popup().openForChart(page.Overlay.overlay)
    }
    Shortcut {
        sequence: "Ctrl+C"
        enabled: forecastPlace.chart !== null
        onActivated: page.exporter.copy(forecastPlace.view)
    }
    Shortcut {
        sequence: "Ctrl+Shift+C"
        onActivated: page.exporter.copyTable(forecastPlace.view)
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

    // Most starts open no popup: each is made on its first opening, within the call that opens it
    // (so the opening and the focus it gives stay as they were), and kept, so that a reopening is
    // instant and finds it as it was left. Its file is loaded by its name then, not with this page,
    // so a start compiles none of them; the page's values that a popup uses reach it through
    // `initial` and `created`.
    component LazyPopup: QtObject {
        id: lazy

        required property string file
        // What the popup is made with (its required properties among them).
        property var initial: ({})
        property var made: null

        // The popup has just been made: bindings and connections to the page go here.
        signal created(var popup)

        // The popup, made now unless it has been before.
        function popup(): var {
            if (!lazy.made) {
                lazy.made = Qt.createComponent(lazy.file).createObject(page, lazy.initial);
                lazy.created(lazy.made);
            }
            return lazy.made;
        }
    }

    LazyPopup {
        id: mainMenu
        file: "MainMenu.qml"
        initial: ({
                forecastState: page.forecastState
            })
        onCreated: menu => menu.chosen.connect(action => page.act(action))
    }
    LazyPopup {
        id: cityDialog
        file: "CityDialog.qml"
        initial: ({
                cities: page.cities,
                recent: page.recent,
                places: page.places
            })
    }
    LazyPopup {
        id: legendDialog
        file: "LegendDialog.qml"
    }
    LazyPopup {
        id: helpDialog
        file: "GestureHelpDialog.qml"
    }
    LazyPopup {
        id: settingsDialog
        file: "SettingsDialog.qml"
        initial: ({
                choices: page.home.desktopChoices
            })
    }
    LazyPopup {
        id: aboutDialog
        file: "AboutDialog.qml"
        onCreated: about => about.text = Qt.binding(() => page.home.aboutText)
    }
    // Qt's file dialog is a module of its own, about a megabyte of libraries that most runs never
    // use: with this dialog it loads on the first Ctrl+S.
    LazyPopup {
        id: saveChartDialog
        file: "SaveChartDialog.qml"
        initial: ({
                exporter: page.exporter,
                view: forecastPlace.view,
                plainBackground: page.GraphicsInfo.api === GraphicsInfo.Software
            })
        // The view it saves from is the one shown, then and later.
        onCreated: dialog => dialog.view = Qt.binding(() => forecastPlace.view)
    }
}
