# The layering of the libraries and programs as a build fact: each may link and include only what
# is listed for it here. Configuring fails on a link line that breaks it; the test layering_includes
# fails on an include that does, and on an include of a header another library keeps in private/.
#
#   folder of src/        target               may use (ours)                      outside libraries
set(WIMDESK_LAYERS
  "base                  wimdesk_base         -                                   -"
  "catalogue             wimdesk_catalogue    base                                -"
  "document/tree         wimdesk_tree         catalogue,base                      libxml2,Threads"
  "document/review       wimdesk_review       document/tree,catalogue,base        libxml2,Threads"
  "document/corrections  wimdesk_corrections  document/review,document/tree,catalogue,base  libxml2,Threads"
  "document/views        wimdesk_views        document/tree,catalogue,base        libxml2,Threads"
  "vehicle_schema        wimdesk_renderer     base                                QtGui"
  "parsers               wimdesk_codec        base                                libxml2,Threads"
  "model                 wimdesk_model        document/views,document/corrections,document/review,document/tree,catalogue,vehicle_schema,base  Qt"
  "app                   wimdesk              model,document/tree,catalogue,vehicle_schema,base  Qt,QtDesktop"
  "swdtool/traffic       swdtool_traffic      parsers,catalogue,base              -"
  "swdtool               swdtool              swdtool/traffic,document/corrections,document/review,document/tree,parsers,vehicle_schema,catalogue,base  libxml2,QtGui,CLI11,zlib")

# What each outside library is called on a link line.
set(WIMDESK_OUTSIDE_libxml2_LINK "PkgConfig::LIBXML2")
set(WIMDESK_OUTSIDE_QtGui_LINK "Qt5::Gui")
set(WIMDESK_OUTSIDE_Threads_LINK "Threads::Threads")
set(WIMDESK_OUTSIDE_Qt_LINK "Qt5::Core;Qt5::Gui;Qt5::Qml;Qt5::Quick")
set(WIMDESK_OUTSIDE_QtDesktop_LINK "Qt5::QuickControls2;Qt5::Charts;Qt5::Widgets")
set(WIMDESK_OUTSIDE_CLI11_LINK "CLI11::CLI11")
set(WIMDESK_OUTSIDE_zlib_LINK "ZLIB::ZLIB")

function(wimdesk_layer_fields row folder target uses outside)
  string(REGEX REPLACE " +" ";" fields "${row}")
  list(GET fields 0 f)
  list(GET fields 1 t)
  list(GET fields 2 u)
  list(GET fields 3 o)
  foreach(var f t u o)
    if("${${var}}" STREQUAL "-")
      set(${var} "")
    endif()
    string(REPLACE "," ";" ${var} "${${var}}")
  endforeach()
  set(${folder} "${f}" PARENT_SCOPE)
  set(${target} "${t}" PARENT_SCOPE)
  set(${uses} "${u}" PARENT_SCOPE)
  set(${outside} "${o}" PARENT_SCOPE)
endfunction()

function(wimdesk_check_layering)
  foreach(row ${WIMDESK_LAYERS})
    wimdesk_layer_fields("${row}" folder target uses outside)
    set(TARGET_OF_${folder} ${target})
  endforeach()
  foreach(row ${WIMDESK_LAYERS})
    wimdesk_layer_fields("${row}" folder target uses outside)
    set(allowed "")
    foreach(u ${uses})
      list(APPEND allowed ${TARGET_OF_${u}})
    endforeach()
    foreach(o ${outside})
      list(APPEND allowed ${WIMDESK_OUTSIDE_${o}_LINK})
    endforeach()
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT links)
      set(links "")
    endif()
    foreach(lib ${links})
      if(NOT lib IN_LIST allowed)
        message(FATAL_ERROR "Layering: ${target} (src/${folder}) links ${lib}; it may link only: ${allowed}")
      endif()
    endforeach()
  endforeach()
endfunction()
