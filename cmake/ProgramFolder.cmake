# Files the program finds in its own folder (VELMORA_BIN_DIR).

# --- The classifier database "ZvDealDicts.mdb" ---------------------------------------------------------------
# Built from the CSV lists in data/dicts by a tool of the project. A list found in VELMORA_DICTS_DIR (a newer
# edition) is taken in place of the project's own.
add_executable(velmora_build_dicts
  tools/build_dicts/main.cpp
  tools/build_dicts/csv_list.cpp tools/build_dicts/csv_list.h)
set_target_properties(velmora_build_dicts PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
target_include_directories(velmora_build_dicts PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(velmora_build_dicts PRIVATE Qt6::Core SQLite::SQLite3)

set(VELMORA_DICT_LISTS tnved.csv okved2.csv okpd2_short.csv okei.csv oksm.csv regions.csv dealconds.csv)
set(_own_dicts ${CMAKE_SOURCE_DIR}/data/dicts)

# Adding or removing a list in either folder re-runs the choice below.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_own_dicts})
if(VELMORA_DICTS_DIR AND IS_DIRECTORY "${VELMORA_DICTS_DIR}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VELMORA_DICTS_DIR}")
elseif(VELMORA_DICTS_DIR)
  message(WARNING "VELMORA_DICTS_DIR=${VELMORA_DICTS_DIR} is not a folder; using the project's own lists")
endif()

set(_dict_args)
set(_dict_depends velmora_build_dicts)
set(_missing_lists)
foreach(list ${VELMORA_DICT_LISTS})
  set(path "")
  if(VELMORA_DICTS_DIR AND EXISTS "${VELMORA_DICTS_DIR}/${list}")
    set(path "${VELMORA_DICTS_DIR}/${list}")
  elseif(EXISTS "${_own_dicts}/${list}")
    set(path "${_own_dicts}/${list}")
  endif()
  if(path)
    list(APPEND _dict_args "${list}=${path}")
    list(APPEND _dict_depends "${path}")
  else()
    list(APPEND _missing_lists ${list})
  endif()
endforeach()
if(_missing_lists)
  message(WARNING "Classifier lists not found: ${_missing_lists}. Their tables stay empty, so every code of "
                  "those classifiers fails the checks. Restore them in data/dicts.")
endif()

add_custom_command(
  OUTPUT ${VELMORA_BIN_DIR}/ZvDealDicts.mdb
  COMMAND velmora_build_dicts database ${VELMORA_BIN_DIR}/ZvDealDicts.mdb ${_dict_args}
  DEPENDS ${_dict_depends}
  COMMENT "Building the classifier database ZvDealDicts.mdb"
  VERBATIM)
add_custom_target(velmora_dicts ALL DEPENDS ${VELMORA_BIN_DIR}/ZvDealDicts.mdb)

# The tests' program folder gets a small classifier database of its own, built by the same tool.
set(_fixture_lists ${CMAKE_SOURCE_DIR}/tests/data/data/dicts_fixture)
set(_fixture_db ${CMAKE_BINARY_DIR}/tests/bin/ZvDealDicts.mdb)
set(_fixture_args)
set(_fixture_depends velmora_build_dicts)
foreach(list ${VELMORA_DICT_LISTS})
  list(APPEND _fixture_args "${list}=${_fixture_lists}/${list}")
  list(APPEND _fixture_depends "${_fixture_lists}/${list}")
endforeach()
add_custom_command(
  OUTPUT ${_fixture_db}
  COMMAND velmora_build_dicts database ${_fixture_db} ${_fixture_args}
  DEPENDS ${_fixture_depends}
  COMMENT "Building the tests' classifier database"
  VERBATIM)
add_custom_target(velmora_dicts_fixture ALL DEPENDS ${_fixture_db})

# The tests that open it are defined later (tests/); tie them to it once they exist.
function(velmora_dicts_fixture_users)
  foreach(test data_tst_dicts data_ui_tst_dict_select_form processing_tst_value_validators processing_tst_check_data
               processing_tst_column_rules processing_ui_tst_check_commands
               entry_ui_tst_row_editor_frm
               refbooks_tst_code_box refbooks_ui_tst_dh070100_blank_form refbooks_ui_tst_dh070100_list_form)
    if(TARGET ${test})
      add_dependencies(${test} velmora_dicts_fixture)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL velmora_dicts_fixture_users)

# --- The notification's XML schema --------------------------------------------------------------------------
# Written by the project from the export's file layout; the program and the tests find it in their folder.
set(VELMORA_SCHEMA_NAME UT_UVKNRSD_1_531_00_05_01_04.xsd)
set(_schema_src ${CMAKE_SOURCE_DIR}/data/schema/${VELMORA_SCHEMA_NAME})
set(_schema_outputs ${VELMORA_BIN_DIR}/${VELMORA_SCHEMA_NAME} ${CMAKE_BINARY_DIR}/tests/bin/${VELMORA_SCHEMA_NAME})
add_custom_command(
  OUTPUT ${_schema_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/tests/bin
  COMMAND ${CMAKE_COMMAND} -E copy ${_schema_src} ${VELMORA_BIN_DIR}/${VELMORA_SCHEMA_NAME}
  COMMAND ${CMAKE_COMMAND} -E copy ${_schema_src} ${CMAKE_BINARY_DIR}/tests/bin/${VELMORA_SCHEMA_NAME}
  DEPENDS ${_schema_src}
  COMMENT "Copying the notification schema into the program folders"
  VERBATIM)
add_custom_target(velmora_schema ALL DEPENDS ${_schema_outputs})
# Whatever links the core (the program, the tests, the benchmarks) finds the schema in place.
add_dependencies(velmora_core velmora_schema)

# --- The print module's page template "1110025_5.01000_01.tif" ------------------------------------------------
# Drawn by a tool of the project through Qt's TIFF image plugin (package qt6-image-formats-plugins), into the
# program folder and the tests' program folder.
add_executable(velmora_print_template tools/print_template/main.cpp)
set_target_properties(velmora_print_template PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
target_link_libraries(velmora_print_template PRIVATE Qt6::Gui)
set(VELMORA_PRINT_TEMPLATE_NAME 1110025_5.01000_01.tif)
set(_template_outputs ${VELMORA_BIN_DIR}/${VELMORA_PRINT_TEMPLATE_NAME}
                      ${CMAKE_BINARY_DIR}/tests/bin/${VELMORA_PRINT_TEMPLATE_NAME})
add_custom_command(
  OUTPUT ${_template_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/tests/bin
  COMMAND velmora_print_template ${VELMORA_BIN_DIR}/${VELMORA_PRINT_TEMPLATE_NAME}
  COMMAND ${CMAKE_COMMAND} -E copy ${VELMORA_BIN_DIR}/${VELMORA_PRINT_TEMPLATE_NAME}
          ${CMAKE_BINARY_DIR}/tests/bin/${VELMORA_PRINT_TEMPLATE_NAME}
  DEPENDS velmora_print_template
  COMMENT "Drawing the print template ${VELMORA_PRINT_TEMPLATE_NAME}"
  VERBATIM)
add_custom_target(velmora_print_template_file ALL DEPENDS ${_template_outputs})
add_dependencies(velmora_core velmora_print_template_file)
