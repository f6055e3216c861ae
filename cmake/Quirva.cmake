# Logic libraries use QtCore only. Their include path starts with a folder that holds, for
# every header of Qt's widget modules, a stand-in that stops the compiler: a logic file that
# includes <QMessageBox>, <QtWidgets/QMessageBox> or <qmessagebox.h> fails to build, however
# the rest of its include path came to reach the real header.
set(QUIRVA_SIN_WIDGETS ${CMAKE_BINARY_DIR}/sin_widgets)
function(quirva_generar_sin_widgets)
  get_target_property(dirs Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
  set(raiz)
  foreach(d IN LISTS dirs)
    if(d MATCHES "/QtWidgets$")
      get_filename_component(raiz ${d} DIRECTORY)
    endif()
  endforeach()
  if(NOT raiz)
    message(FATAL_ERROR "QtWidgets headers not found")
  endif()
  set(marca ${QUIRVA_SIN_WIDGETS}/.generado)
  set(firma "${raiz} ${Qt6_VERSION} 1")
  if(EXISTS ${marca})
    file(READ ${marca} anterior)
    if(anterior STREQUAL firma)
      return()
    endif()
  endif()
  file(REMOVE_RECURSE ${QUIRVA_SIN_WIDGETS})
  foreach(modulo QtWidgets QtPrintSupport QtOpenGLWidgets)
    if(NOT IS_DIRECTORY ${raiz}/${modulo})
      continue()
    endif()
    file(GLOB cabeceras RELATIVE ${raiz}/${modulo} ${raiz}/${modulo}/*)
    foreach(c IN LISTS cabeceras)
      if(IS_DIRECTORY ${raiz}/${modulo}/${c})
        continue()
      endif()
      set(texto "#error \"${modulo} in a logic library: logic uses QtCore only, windows go in the area's ui/ folder\"\n")
      file(WRITE ${QUIRVA_SIN_WIDGETS}/${modulo}/${c} "${texto}")
      # The bare name too, unless QtCore or QtGui has a header of that name (or it is the
      # module header, whose name is the module's folder here).
      if(NOT EXISTS ${raiz}/QtCore/${c} AND NOT EXISTS ${raiz}/QtGui/${c} AND NOT c STREQUAL modulo)
        file(WRITE ${QUIRVA_SIN_WIDGETS}/${c} "${texto}")
      endif()
    endforeach()
  endforeach()
  file(WRITE ${marca} "${firma}")
endfunction()
quirva_generar_sin_widgets()

# quirva_area(NAME [DEPENDS area...] [LIBS target...])
# Builds two static libraries from the area's folder: NAME (logic, QtCore only,
# every *.cpp directly in the folder) and NAME_ui (windows, QtWidgets, every *.cpp
# under ui/). An area adds its own resources with qt_add_resources.
function(quirva_area name)
  cmake_parse_arguments(A "" "" "DEPENDS;LIBS;UI_LIBS" ${ARGN})
  file(GLOB logic_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${logic_src})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Qt6::Core ${A_DEPENDS} PRIVATE ${A_LIBS})
  target_include_directories(${name} BEFORE PRIVATE ${QUIRVA_SIN_WIDGETS})
  set_property(GLOBAL APPEND PROPERTY QUIRVA_LOGICA ${name})
  file(GLOB ui_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
  if(ui_src)
    set(ui_deps)
    foreach(d IN LISTS A_DEPENDS)
      if(TARGET ${d}_ui)
        list(APPEND ui_deps ${d}_ui)
      endif()
    endforeach()
    add_library(${name}_ui STATIC ${ui_src})
    target_link_libraries(${name}_ui PUBLIC ${name} Qt6::Widgets Qt6::PrintSupport ${ui_deps} PRIVATE ${A_UI_LIBS})
  endif()
endfunction()

# quirva_tests(AREA [LIBS target...]): one test program per area from tests/AREA/*.cpp,
# each GoogleTest case registered with CTest, and the whole program shuffled.
function(quirva_tests area)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.h)
  if(NOT src)
    return()
  endif()
  set(libs ${area})
  if(TARGET ${area}_ui)
    list(APPEND libs ${area}_ui)
  endif()
  add_executable(test_${area} ${src})
  target_link_libraries(test_${area} PRIVATE ${libs} ${A_LIBS} quirva_pruebas GTest::gtest)
  # Each test's time-out stays above the watchdog's longest limit (240 s) and its grace
  # period (30 s): a test that hangs fails by its name, not by ctest's time-out.
  gtest_discover_tests(test_${area} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  # The whole program once more in shuffled order, under a seed that follows the commit
  # and is printed first (scripts/barajado.sh): a test that leans on what another left
  # behind fails here. Each test's name is printed as it starts. It runs long, so it starts
  # first (COST).
  add_test(NAME Barajado.test_${area}
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/barajado.sh $<TARGET_FILE:test_${area}>)
  set_tests_properties(Barajado.test_${area} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 1800 COST 100000)
endfunction()
