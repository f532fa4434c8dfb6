// The default handler std::terminate calls, in the Windows programs. The
// runtime's own names the exception's type through the demangler, which is
// 45 KB of every statically linked program; this one says the same with the
// type's mangled name and ends the program the same way. Defined under the
// runtime's own name, it keeps the runtime's, and with it the demangler, out
// of the link.
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <typeinfo>

namespace __gnu_cxx {

// NOLINTNEXTLINE: the runtime's own name, declared in <exception>.
void __verbose_terminate_handler() {
  static bool terminating = false;
  if (terminating) {
    std::fputs("terminate called recursively\n", stderr);
    std::abort();
  }
  terminating = true;
  if (const std::type_info* type = abi::__cxa_current_exception_type()) {
    std::fprintf(stderr, "terminate called after throwing an instance of '%s'\n", type->name());
    try {
      throw;
    } catch (const std::exception& error) {
      std::fprintf(stderr, "  what():  %s\n", error.what());
    } catch (...) {
    }
  } else {
    std::fputs("terminate called without an active exception\n", stderr);
  }
  std::abort();
}

}  // namespace __gnu_cxx
