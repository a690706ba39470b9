// Size builds link the C++ library statically. Its default terminate handler
// names the type of an exception nobody caught, and for that pulls in the
// library's whole demangler (about a fifth of the tool on ARM). The tool
// throws nothing it does not catch; should that ever change, this handler
// says so in one line of its own and aborts, as the default one would.
#include <cstdio>
#include <cstdlib>

namespace __gnu_cxx {  // NOLINT: replaces the library's handler at link time

void __verbose_terminate_handler() {  // NOLINT(bugprone-reserved-identifier)
  (void)std::fputs("autoprov: stopped by an unexpected error\n", stderr);
  std::abort();
}

}  // namespace __gnu_cxx
