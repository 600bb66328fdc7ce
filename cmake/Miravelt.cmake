# Shared helpers: one static library per folder, one QTest executable per test file.

# The messenger's application id: the compiled default of the "wechat-app-id" setting and the
# URL scheme (x-scheme-handler) the installed desktop entry claims for the messenger's way back.
set(MIRAVELT_WECHAT_APP_ID "wx5d3c9e1a7b20f486" CACHE STRING "Messenger application id (also the return URL scheme)")

set(MIRAVELT_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

# miravelt_library(<target> [LIBS ...])
# Builds every .cpp/.h/.ui file of the calling folder into a static library.
function(miravelt_library target)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${MIRAVELT_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  set_target_properties(${target} PROPERTIES AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/resources/layouts)
endfunction()

# miravelt_tests(LIBS ...)
# Every test_*.cpp of the calling folder becomes its own QTest executable under CTest.
function(miravelt_tests)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support_*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support_*.h)
  foreach(test_source ${tests})
    get_filename_component(name ${test_source} NAME_WE)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" folder "${folder}")
    set(target ${folder}_${name})
    add_executable(${target} ${test_source} ${support})
    target_compile_options(${target} PRIVATE ${MIRAVELT_WARNINGS})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${target} PRIVATE Qt6::Test ${ARG_LIBS})
    target_compile_definitions(${target} PRIVATE
      MIRAVELT_BUILD_DIR="${PROJECT_BINARY_DIR}"
      MIRAVELT_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    add_test(NAME ${folder}/${name} COMMAND ${target})
    # The whole developer log goes to standard error too, so that a failing test shows it. A
    # test that sets no home of its own gets one in the build tree, never the user's. The
    # programs a test starts speak Chinese whatever the machine's locale, unless it says otherwise.
    set_tests_properties(${folder}/${name} PROPERTIES
      TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_MEDIA_BACKEND=gstreamer;MIRAVELT_BUILD_DIR=${PROJECT_BINARY_DIR};MIRAVELT_VERBOSE=1;MIRAVELT_HOME=${PROJECT_BINARY_DIR}/test-homes/${target};MIRAVELT_LANGUAGE=zh")
  endforeach()
endfunction()

# _miravelt_link_chain(<out-var> <target> <pattern>...)
# Follows every library <target> links, directly or through any library it links, and sets
# <out-var> to the chain "<target> -> ... -> <library>" to the first library whose name matches
# one of the patterns (regular expressions), or to "" when none does.
function(_miravelt_link_chain out target)
  set(patterns ${ARGN})
  set(pending ${target})
  set(seen ${target})
  set("_via_${target}" "")
  while(pending)
    list(POP_FRONT pending item)
    if(NOT item STREQUAL target)
      foreach(pattern ${patterns})
        if(item MATCHES "${pattern}")
          set(chain ${item})
          set(step ${item})
          while(NOT "${_via_${step}}" STREQUAL "")
            set(step ${_via_${step}})
            set(chain "${step} -> ${chain}")
          endwhile()
          set(${out} "${chain}" PARENT_SCOPE)
          return()
        endif()
      endforeach()
    endif()
    if(NOT TARGET ${item})
      continue()
    endif()
    set(real ${item})
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      set(real ${aliased})
    endif()
    set(links)
    get_target_property(type ${real} TYPE)
    get_target_property(imported ${real} IMPORTED)
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${real} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(usage ${real} INTERFACE_LINK_LIBRARIES)
    if(usage)
      list(APPEND links ${usage})
    endif()
    foreach(link ${links})
      # Generator expressions: keep the library name they carry ($<LINK_ONLY:Qt6::Gui>).
      string(REGEX REPLACE "^\\$<[A-Za-z_]+:" "" link "${link}")
      string(REGEX REPLACE ">+$" "" link "${link}")
      if(link AND NOT link IN_LIST seen)
        list(APPEND seen ${link})
        list(APPEND pending ${link})
        set("_via_${link}" ${item})
      endif()
    endforeach()
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

# miravelt_check_no_widgets(<target>...)
# Fails the configure step when one of the targets links Qt's widget library, directly or
# through any library it links: the application core and its services stay free of widgets,
# so they can be used (and tested) without a screen and moved onto worker threads.
function(miravelt_check_no_widgets)
  foreach(target ${ARGN})
    if(NOT TARGET ${target})
      continue()
    endif()
    _miravelt_link_chain(chain ${target} "^Qt[0-9]*::Widgets$")
    if(chain)
      message(FATAL_ERROR "The core library ${target} links Qt::Widgets (${chain}). Only platform/ui and "
                          "the screen libraries may link it; give a widget part a library of its own.")
    endif()
  endforeach()
endfunction()

# miravelt_check_screens_apart(<screen library>...)
# Fails the configure step when one of the screen libraries links another, directly or through
# any library it links: the screens are siblings. A screen opens the next one through the
# core's GreetingFlow (app/GreetingFlow.h), and only the launcher's wiring knows every screen.
function(miravelt_check_screens_apart)
  set(screens ${ARGN})
  foreach(target ${screens})
    if(NOT TARGET ${target})
      continue()
    endif()
    set(patterns)
    foreach(other ${screens})
      if(NOT other STREQUAL target)
        list(APPEND patterns "^${other}$")
      endif()
    endforeach()
    _miravelt_link_chain(chain ${target} ${patterns})
    if(chain)
      message(FATAL_ERROR "The screen library ${target} links another screen library (${chain}). A screen "
                          "opens the next one through GreetingFlow (app/GreetingFlow.h); only miravelt_wiring "
                          "(launcher/wiring) links the screen libraries.")
    endif()
  endforeach()
endfunction()
