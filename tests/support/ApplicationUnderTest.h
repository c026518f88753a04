#pragma once

#include <string>

/** The executable that the end-to-end helpers start: a copy of the built
    application, set by the test before it launches one.
*/
std::string vdlApplicationUnderTest();
