#pragma once

#include <QtGlobal>

// The targets feed the application's code inputs it logs about on every call; that output would
// drown libFuzzer's own report.
inline void silenceLog()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}
