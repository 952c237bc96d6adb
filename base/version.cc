#include "base/version.hh"

namespace wortfix {

const char* const ProgramVersion = WORTFIX_VERSION;

}  // namespace wortfix
