# Run at every build: writes OUT with the source tree's git description, touching it only
# when the description changed so an unchanged tree relinks nothing.
set(description "")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" describe --always --dirty --tags
                  WORKING_DIRECTORY "${SOURCE_DIR}"
                  OUTPUT_VARIABLE description OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    set(description "")
  endif()
endif()
# Only characters that need no escaping in a C++ string literal.
string(REGEX REPLACE "[^A-Za-z0-9._+-]" "" description "${description}")
set(content "// Generated at build time; do not edit.\n#include \"core/util/Version.h\"\n\nnamespace brennic {\nconst char* const kBuildDescription = \"${description}\";\n}\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
else()
  set(old "")
endif()
if(NOT old STREQUAL content)
  file(WRITE "${OUT}" "${content}")
endif()
