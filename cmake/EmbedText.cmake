# Writes a C++ source that holds text files as string constants, so a program carries
# them instead of reading them at run time.
# usage: cmake -DOUT=file.cpp -DNAMESPACE=ns -DENTRIES="kName=path|kOther=path" -P EmbedText.cmake
set(text "// Made by cmake/EmbedText.cmake at build time from the files named below.\n\n")
string(APPEND text "namespace ${NAMESPACE} {\n")
string(REPLACE "|" ";" entries "${ENTRIES}")
foreach(entry IN LISTS entries)
  string(FIND "${entry}" "=" at)
  string(SUBSTRING "${entry}" 0 ${at} name)
  math(EXPR from "${at} + 1")
  string(SUBSTRING "${entry}" ${from} -1 path)
  file(READ "${path}" content)
  string(FIND "${content}" ")embedded_text\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${path} holds the raw string's end marker")
  endif()
  get_filename_component(file_name "${path}" NAME)
  string(APPEND text "\n// ${file_name}\nextern const char* const ${name};\n"
                     "const char* const ${name} = R\"embedded_text(${content})embedded_text\";\n")
endforeach()
string(APPEND text "\n}  // namespace ${NAMESPACE}\n")
# Rewritten only when it changes, so an unchanged template compiles nothing again.
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${text}")
