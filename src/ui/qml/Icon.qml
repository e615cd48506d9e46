import QtQuick

// A glyph of the Material icon font, by its code point.
Text {
    property int size: 24

    font.family: "Material Icons"
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    width: size
    height: size
}
