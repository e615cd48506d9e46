#include "tlslibrary.h"

#include <cstdint>
#include <dlfcn.h>

namespace {

// The name that Qt's OpenSSL backend of this Qt version loads first, and the calls it makes of it
// (OpenSSL 3's).
constexpr char tlsLibrary[] = "libssl.so.3";

using InitSsl = int (*)(std::uint64_t options, const void *settings);
using ClientMethod = const void *(*)();
using NewContext = void *(*)(const void *method);
using FreeContext = void (*)(void *context);

template <typename Function> Function symbol(void *library, const char *name)
{
    return reinterpret_cast<Function>(dlsym(library, name));
}

} // namespace

// Binds every symbol now, reads the configuration, and makes and frees a client context, which
// loads the algorithms that a handshake uses.
void TlsLibrary::setUp()
{
    void *const library = dlopen(tlsLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return;
    const auto init = symbol<InitSsl>(library, "OPENSSL_init_ssl");
    const auto method = symbol<ClientMethod>(library, "TLS_client_method");
    const auto newContext = symbol<NewContext>(library, "SSL_CTX_new");
    const auto freeContext = symbol<FreeContext>(library, "SSL_CTX_free");
    if (!init || !method || !newContext || !freeContext || !init(0, nullptr))
        return;
    if (void *const context = newContext(method()))
        freeContext(context);
}
