# The fallback that opens the lock while no password is stored is one digit by design.
if(NOT ZELMAR_FALLBACK_PASSWORD MATCHES "^[0-9]$")
  message(FATAL_ERROR "ZELMAR_FALLBACK_PASSWORD must be exactly one digit 0-9, not "
                      "\"${ZELMAR_FALLBACK_PASSWORD}\".")
endif()

# The calculators rely on long double being the x87 80-bit extended format.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("
#include <cfloat>
static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384, \"\");
int main() { return 0; }" ZELMAR_HAVE_EXTENDED)
if(NOT ZELMAR_HAVE_EXTENDED)
  message(FATAL_ERROR "long double is not the 80-bit extended format on this compiler/target; "
                      "zelmar needs it for its arithmetic (build on x86 or x86-64).")
endif()

