// Loaded with LD_PRELOAD into a process under test: a name lookup of a host under .hang.invalid
// never ends, as with a DNS server that does not answer, after saying so on standard error.
// Other names are looked up as usual.
#include <cstring>
#include <dlfcn.h>
#include <netdb.h>
#include <string_view>
#include <unistd.h>

extern "C" int getaddrinfo(const char *node, const char *service, const addrinfo *hints, addrinfo **result)
{
    if (node && std::string_view(node).ends_with(".hang.invalid")) {
        constexpr std::string_view said = "hanging lookup\n";
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, said.data(), said.size());
        for (;;)
            pause();
    }
    using Lookup = int (*)(const char *, const char *, const addrinfo *, addrinfo **);
    static const auto next = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return next(node, service, hints, result);
}
