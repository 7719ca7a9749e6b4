# The program's version and release date, read from the newest entry of the
# package's changelog (cmake/package/changelog), which is the one place they
# are written. Everything else that names them is made from these variables:
# project()'s version, the package's version, the manual page, the metainfo's
# release and the version dialog's text.
#
#   VOKABO_DEBIAN_VERSION    the entry's version as written: 1.0, or 1.1-2
#   VOKABO_VERSION           the program's version, without a Debian revision: 1.1
#   VOKABO_DEBIAN_REVISION   the revision after the last "-" (2), empty for none
#   VOKABO_RELEASE_DATE      the entry's date, YYYY-MM-DD
#
# Included before project(), which takes VOKABO_VERSION.

set(VOKABO_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/package/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VOKABO_CHANGELOG})
file(STRINGS ${VOKABO_CHANGELOG} _vokabo_changelog)

# The first entry: its heading "vokabo (<version>) <distribution>; ..." and
# its trailer " -- <maintainer>  <day>, <dd> <Mon> <yyyy> <time> <zone>".
set(VOKABO_DEBIAN_VERSION)
set(VOKABO_RELEASE_DATE)
foreach(_line IN LISTS _vokabo_changelog)
  if(NOT VOKABO_DEBIAN_VERSION)
    if(_line MATCHES "^vokabo \\(([^) ]+)\\) ")
      set(VOKABO_DEBIAN_VERSION ${CMAKE_MATCH_1})
    endif()
  elseif(_line MATCHES "^ -- ")
    # The entry's own trailer, whatever follows: an older entry's date is
    # not this version's.
    if(NOT _line MATCHES ">  [A-Z][a-z][a-z], +([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
      message(FATAL_ERROR "${VOKABO_CHANGELOG}: the newest entry's trailer has no date "
                          "\"<day>, <dd> <Mon> <yyyy> ...\": ${_line}")
    endif()
    math(EXPR _day "${CMAKE_MATCH_1}")
    set(_month ${CMAKE_MATCH_2})
    set(_year ${CMAKE_MATCH_3})
    set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND _months ${_month} _m)
    if(_m LESS 0)
      message(FATAL_ERROR "${VOKABO_CHANGELOG}: no month \"${_month}\" in the newest entry's date")
    endif()
    math(EXPR _m "${_m} + 1")
    if(_m LESS 10)
      set(_m 0${_m})
    endif()
    if(_day LESS 10)
      set(_day 0${_day})
    endif()
    set(VOKABO_RELEASE_DATE ${_year}-${_m}-${_day})
    break()
  endif()
endforeach()
if(NOT VOKABO_DEBIAN_VERSION OR NOT VOKABO_RELEASE_DATE)
  message(FATAL_ERROR "${VOKABO_CHANGELOG}: the newest entry needs a heading "
                      "\"vokabo (<version>) ...\" and a trailer \" -- <maintainer>  <date>\"")
endif()

# A Debian revision is what follows the last hyphen; the program's version is
# what comes before it. project() takes numbers and dots only.
if(VOKABO_DEBIAN_VERSION MATCHES "^(.+)-([^-]+)$")
  set(VOKABO_VERSION ${CMAKE_MATCH_1})
  set(VOKABO_DEBIAN_REVISION ${CMAKE_MATCH_2})
else()
  set(VOKABO_VERSION ${VOKABO_DEBIAN_VERSION})
  set(VOKABO_DEBIAN_REVISION)
endif()
if(NOT VOKABO_VERSION MATCHES "^[0-9]+\\.[0-9]+(\\.[0-9]+)?$")
  message(FATAL_ERROR "${VOKABO_CHANGELOG}: the version \"${VOKABO_VERSION}\" is not "
                      "<major>.<minor>[.<patch>] in numbers")
endif()

# The version dialog writes the minor number with two digits ("Version 1.00"
# for 1.0, 1.05 for 1.5), the way the program has always shown it.
string(REPLACE "." ";" _parts ${VOKABO_VERSION})
list(GET _parts 0 _major)
list(GET _parts 1 _minor)
math(EXPR _minor "${_minor}")
if(_minor LESS 10)
  set(_minor 0${_minor})
endif()
set(VOKABO_ABOUT_VERSION "${_major}.${_minor}")
list(LENGTH _parts _count)
if(_count GREATER 2)
  list(GET _parts 2 _patch)
  string(APPEND VOKABO_ABOUT_VERSION ".${_patch}")
endif()
