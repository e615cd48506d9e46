import QtQuick
import QtQuick.Dialogs
import Meteogram

// Where the shown chart goes as a PNG file, or the values read off it as a .csv table. Each opening proposes a new name, with the place and
// the time, in the pictures folder (the dialog opens in the folder of the file it proposes).
FileDialog {
    id: dialog

    required property ChartExportActions exporter
    // The view whose chart is saved.
    required property ForecastView view
    // Qt's own file dialog (drawn in the window when the desktop offers none) draws its
    // background through a layer effect, which the software renderer leaves out, and the
    // background with it: there it gets a plain one.
    property bool plainBackground: false

    objectName: "saveChartDialog"
    title: "Сохранить график"
    fileMode: FileDialog.SaveFile
    nameFilters: ["PNG (*.png)", "Таблица CSV (*.csv)"]
    defaultSuffix: selectedNameFilter.index === 1 ? "csv" : "png"
    acceptLabel: "Сохранить"

    // `overlay`: the window's overlay, where Qt's own file dialog opens.
    function openForChart(overlay: Item) {
        selectedFile = dialog.exporter.proposedFile();
        open();
        if (dialog.plainBackground)
            dialog.flattenBackgrounds(overlay);
    }

    function flattenBackgrounds(overlay: Item) {
        for (let i = 0; i < overlay.children.length; ++i) {
            // A popup's item in the overlay: a control of Qt's own, not one of the QML types.
            const popup = overlay.children[i];
            const background = popup.visible ? popup["background"] as Rectangle : null;
            if (background && background.layer.enabled) {
                background.layer.enabled = false;
                // Without its shadow the white dialog needs an edge on the light page.
                background.border.color = "#1f000000";
            }
        }
    }

    onAccepted: dialog.exporter.save(dialog.view, selectedFile)
}
