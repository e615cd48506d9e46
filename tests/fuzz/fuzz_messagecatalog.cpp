// The message catalogue reader over any bytes: a damaged catalogue is refused, never read past
// its end; a catalogue read holds no more translations than its tables can describe, and answers
// lookups after the buffer it was read from is gone.
#include "messagecatalog.h"
#include "quietlog.h"

#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A buffer the reader does not own, freed before the lookups: AddressSanitizer sees a view
    // left pointing into it.
    auto buffer = std::make_unique<char[]>(size);
    std::memcpy(buffer.get(), data, size);
    const Expected<MessageCatalog> parsed
        = MessageCatalog::parse(QByteArray::fromRawData(buffer.get(), qsizetype(size)));
    buffer.reset();
    if (!parsed.isOk())
        return 0;
    // Each message takes 8 bytes in the messages' table, which lies inside the bytes.
    if (parsed.value().size() * 8 > qsizetype(size))
        std::abort();
    // The input's NUL-ended pieces, the messages among them, so that lookups find some and read
    // their texts.
    const QByteArrayView input(data, qsizetype(size));
    for (qsizetype start = 0, end = 0; start < input.size(); start = end + 1) {
        end = input.indexOf('\0', start);
        if (end < 0)
            end = input.size();
        parsed.value().translation(input.sliced(start, end - start));
    }
    return 0;
}
