#pragma once

#include <QTranslator>

// Russian for the few texts of Qt's own file dialog (the one drawn in the window when the
// desktop offers none) that Qt's translations lack. Install it on the application.
class DialogTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(
        const char *context, const char *sourceText, const char *disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }
};
