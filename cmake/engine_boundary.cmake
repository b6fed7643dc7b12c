# The engine (platform, net, config, text, irc) runs without a display: it
# reaches windows only through the interfaces it declares, and its tests and
# fuzz targets run on QtCore alone. A widget or gui library anywhere among
# what an engine target links, directly or through other libraries, stops
# the configure step, so the dependency cannot creep in unnoticed.
#
# murmel_engine_target(TARGET...) marks targets as engine targets;
# murmel_check_engine_boundary() checks them all once every link is known.

set(MURMEL_VIEW_LIBRARIES Qt6::Widgets Qt6::Gui Qt6::OpenGL Qt6::OpenGLWidgets murmel_ui murmel_test_view_support)

function(murmel_engine_target)
  set_property(GLOBAL APPEND PROPERTY MURMEL_ENGINE_TARGETS ${ARGN})
endfunction()

# The link items of one target, as written (generator expressions and the
# markers of links made from another folder included).
function(_murmel_link_items target out)
  set(items "")
  get_target_property(imported ${target} IMPORTED)
  if(NOT imported)
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND items ${direct})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND items ${interface})
  endif()
  set(${out} "${items}" PARENT_SCOPE)
endfunction()

# Every target and library file `target` links, transitively, as
# "name<-from" pairs so that the error can say how the library got in.
function(_murmel_find_view_library target out)
  set(seen ${target})
  set(queue ${target})
  set(found "")
  while(queue)
    list(POP_FRONT queue current)
    _murmel_link_items(${current} items)
    foreach(item IN LISTS items)
      # Links made from another folder are wrapped in "::@(dir)" markers.
      if(item MATCHES "^::@")
        continue()
      endif()
      # $<LINK_ONLY:x> is how a static library passes on its private links.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
      if(item MATCHES "\\$<")
        # Any other generator expression: look at the names inside it.
        string(REGEX MATCHALL "[A-Za-z0-9_]+::[A-Za-z0-9_]+|murmel_[a-z_]+" names "${item}")
      else()
        set(names "${item}")
      endif()
      foreach(name IN LISTS names)
        if(TARGET ${name})
          get_target_property(aliased ${name} ALIASED_TARGET)
          if(aliased)
            set(name ${aliased})
          endif()
          if(name IN_LIST MURMEL_VIEW_LIBRARIES)
            set(found "${name} (linked by ${current})")
            break()
          endif()
          if(NOT name IN_LIST seen)
            list(APPEND seen ${name})
            list(APPEND queue ${name})
          endif()
        elseif(name MATCHES "(^|[/-])(lib)?Qt6?(Widgets|Gui|OpenGL|OpenGLWidgets)(\\.|$)" OR
               name MATCHES "^-lQt6?(Widgets|Gui)$")
          set(found "${name} (linked by ${current})")
          break()
        endif()
      endforeach()
      if(found)
        break()
      endif()
    endforeach()
    if(found)
      break()
    endif()
  endwhile()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(murmel_check_engine_boundary)
  get_property(targets GLOBAL PROPERTY MURMEL_ENGINE_TARGETS)
  set(errors "")
  foreach(target IN LISTS targets)
    if(NOT TARGET ${target})
      continue()
    endif()
    _murmel_find_view_library(${target} found)
    if(found)
      string(APPEND errors "\n  engine target ${target} links the view library ${found}")
    endif()
  endforeach()
  if(errors)
    message(FATAL_ERROR "The engine must build and run with QtCore only:${errors}")
  endif()
endfunction()
