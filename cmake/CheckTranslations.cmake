# Run as a script: fails when the checked-in translation file is not what lupdate makes
# of the window's sources today, or when it holds a text without its translation.
#   -DLUPDATE=... -DSOURCE_DIR=... -DEXTRA_SOURCE=... -DINCLUDE_DIR=... -DTS_FILE=... -DWORK_DIR=... -DSTAMP=...
# EXTRA_SOURCE: a file outside SOURCE_DIR whose BRENNIC_TRANSLATE_NOOP marks are the window's texts.
get_filename_component(ts_name "${TS_FILE}" NAME)
set(fresh "${WORK_DIR}/${ts_name}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(COPY_FILE "${TS_FILE}" "${fresh}")
execute_process(
  COMMAND "${LUPDATE}" -silent -locations none -no-obsolete -no-ui-lines -I "${INCLUDE_DIR}"
          -tr-function-alias QT_TRANSLATE_NOOP+=BRENNIC_TRANSLATE_NOOP "${SOURCE_DIR}" ${EXTRA_SOURCE} -ts "${fresh}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lupdate failed on ${SOURCE_DIR}:\n${out}${err}")
endif()

string(CONCAT how "Run: cmake --build --preset default --target update_translations\n"
        "then translate every entry marked type=\"unfinished\" in ${TS_FILE}\n"
        "(with Qt Linguist: linguist ${TS_FILE}, or by hand) and commit the file.")
file(READ "${TS_FILE}" checked_in)
file(READ "${fresh}" expected)
if(NOT checked_in STREQUAL expected)
  # The difference as it is (a fatal error's text would be re-wrapped).
  execute_process(COMMAND diff -u "${TS_FILE}" "${fresh}" OUTPUT_VARIABLE diff_text)
  message(NOTICE "${diff_text}")
  message(FATAL_ERROR "${ts_name} is out of date: a translatable text of the window was added, "
                      "changed or removed (the difference is above).\n${how}")
endif()
# Each message in turn: its source text is named when its translation is missing.
# Brackets would keep a CMake list from splitting; they are not needed to judge a message.
string(REPLACE ";" "\\;" messages "${checked_in}")
string(REPLACE "[" "(" messages "${messages}")
string(REPLACE "]" ")" messages "${messages}")
string(REPLACE "<message" ";<message" messages "${messages}")
set(missing "")
foreach(m IN LISTS messages)
  if(m MATCHES "^<message" AND (m MATCHES "type=\"(unfinished|vanished|obsolete)\"" OR m MATCHES "<translation></translation>"))
    string(REGEX MATCH "<source>[^<]*</source>" source "${m}")
    string(APPEND missing "  ${source}\n")
  endif()
endforeach()
if(missing)
  message(NOTICE "Texts without a translation in ${ts_name}:\n${missing}")
  message(FATAL_ERROR "${ts_name} has texts without a translation (listed above).\n${how}")
endif()
file(TOUCH "${STAMP}")
