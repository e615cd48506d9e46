import QtQuick

// The colours of the application's own that Material's theme does not give, for the light and
// the dark theme (shades of Material's palette): each text at least 4.5 : 1 against what it is
// drawn on.
QtObject {
    // Whether the item that shows these colours has the dark theme.
    required property bool dark

    // The blue text of the menu's rows and the towns of the list, on a dialog: Blue 200 or 800.
    readonly property color link: dark ? "#90caf9" : "#1565c0"
    // The red text of the menu's row that removes the header band, on a dialog: Red 200 or 800.
    readonly property color warning: dark ? "#ef9a9a" : "#c62828"
    // The message bar stands out from the page: dark on the light page, light (Grey 300) on the
    // dark one.
    readonly property color bar: dark ? "#e0e0e0" : "#323232"
    readonly property color barText: dark ? "#de000000" : "white"
}
