# SPDX-License-Identifier: GPL-3.0-or-later
# The scene's resource collections (.qrc) for the Qt version being built.
#
# Qt 5 compiles each collection as it stands. Qt 6 reads the style file's
# "Style=Default" as "the platform's style" and picks Fusion, and calls Qt 5's
# default style "Basic"; so a Qt 6 build compiles a copy of the collection,
# made here in the build folder, whose "qtquickcontrols2.conf" is
# qml/qt6/qtquickcontrols2.conf ("Style=Basic"). Every other file of the copy
# is the very file the collection names, under the same name. The copy keeps
# the collection's file name, which names its resource initializer.
#
#   dashboard_scene_qrc(<var> <qrc>)   sets <var> to the collection to compile

function(dashboard_scene_qrc var qrc)
  get_filename_component(qrc "${qrc}" ABSOLUTE)
  if(QT_MAJOR_VERSION EQUAL 5)
    set(${var} "${qrc}" PARENT_SCOPE)
    return()
  endif()
  get_filename_component(dir "${qrc}" DIRECTORY)
  get_filename_component(name "${qrc}" NAME)
  file(RELATIVE_PATH where "${PROJECT_SOURCE_DIR}" "${dir}")
  set(out "${PROJECT_BINARY_DIR}/qt${QT_MAJOR_VERSION}-scene/${where}/${name}")

  file(READ "${qrc}" text)
  string(REGEX MATCHALL "<file[^>]*>[^<]*</file>" entries "${text}")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^<file[^>]*>([^<]*)</file>$" "\\1" path "${entry}")
    set(alias "${path}")
    if(entry MATCHES "alias=\"([^\"]*)\"")
      set(alias "${CMAKE_MATCH_1}")
    endif()
    if(alias STREQUAL "qtquickcontrols2.conf")
      set(file "${PROJECT_SOURCE_DIR}/qml/qt6/qtquickcontrols2.conf")
    else()
      get_filename_component(file "${path}" ABSOLUTE BASE_DIR "${dir}")
    endif()
    string(REPLACE "${entry}" "<file alias=\"${alias}\">${file}</file>" text "${text}")
  endforeach()
  file(CONFIGURE OUTPUT "${out}" CONTENT "${text}" @ONLY)
  # A change to the collection makes the copy anew.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${qrc}")
  set(${var} "${out}" PARENT_SCOPE)
endfunction()
