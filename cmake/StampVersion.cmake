# Writes the version the build is made from into OUT: `git describe` of the source tree,
# or the project's version where there is no git (a source archive). Run at every build;
# the file is rewritten only when the text changes, so an unchanged tree rebuilds nothing.
#   cmake -DSOURCE_DIR=... -DOUT=... -DFALLBACK=... -P StampVersion.cmake
set(version "${FALLBACK}")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" describe --tags --always --dirty
                  WORKING_DIRECTORY "${SOURCE_DIR}"
                  OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND described)
    # Without a tag git names only the commit: the project's version goes in front.
    if(described MATCHES "^v?[0-9]")
      string(REGEX REPLACE "^v" "" version "${described}")
    else()
      set(version "${FALLBACK}-g${described}")
    endif()
  endif()
endif()
set(text "// Made by the build (cmake/StampVersion.cmake).\nconst char* ScorchpadVersion() { return \"${version}\"; }\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
else()
  set(old "")
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
