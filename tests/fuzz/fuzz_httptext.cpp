// The body as text under any Content-Type: the input's first line is the header's value (an
// input that starts with a newline has no Content-Type at all), the rest is the body.
#include "httpclient.h"
#include "quietlog.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype newline = input.indexOf('\n');
    HttpResponse response;
    response.status = 200;
    response.body = newline < 0 ? QByteArray() : input.mid(newline + 1);
    if (newline != 0)
        response.headers.append({ "Content-Type", newline < 0 ? input : input.left(newline) });
    const Expected<QString> text = response.text();
    // Without a Content-Type every byte is one Latin-1 character.
    if (newline == 0 && (!text.isOk() || text.value() != QString::fromLatin1(response.body)))
        std::abort();
    return 0;
}
