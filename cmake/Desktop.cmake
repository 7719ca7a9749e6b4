# Installs the program's icon and a freedesktop desktop entry beside the
# installed program:
#   <prefix>/icons/vokabo.svg, <prefix>/icons/vokabo-<size>.png
#   <prefix>/vokabo.desktop
# The entry names the program and the icon by absolute path, and the prefix is
# only known for certain at install time (`cmake --install build --prefix X`
# overrides the configured one), so the entry is written by install code.
#
# Include after the `vokabo` program target is defined.

if(NOT TARGET vokabo)
  message(STATUS "Desktop entry: no program target `vokabo`, nothing to install")
  return()
endif()

set(VOKABO_ICON_DIR ${CMAKE_CURRENT_LIST_DIR}/../src/ui/resources/icons)
install(FILES
  ${VOKABO_ICON_DIR}/vokabo.svg
  ${VOKABO_ICON_DIR}/vokabo-16.png
  ${VOKABO_ICON_DIR}/vokabo-32.png
  ${VOKABO_ICON_DIR}/vokabo-48.png
  ${VOKABO_ICON_DIR}/vokabo-64.png
  ${VOKABO_ICON_DIR}/vokabo-128.png
  ${VOKABO_ICON_DIR}/vokabo-256.png
  DESTINATION icons)

# Values known when the project is configured, handed to the install code as
# bracket arguments so that no path character needs escaping.
get_filename_component(_vokabo_desktop_template
  ${CMAKE_CURRENT_LIST_DIR}/../src/ui/resources/vokabo.desktop.in ABSOLUTE)
install(CODE "set(_vokabo_desktop_template [==[${_vokabo_desktop_template}]==])
set(_vokabo_desktop_work [==[${CMAKE_BINARY_DIR}/desktop-entry]==])
set(_vokabo_program_name [==[$<TARGET_FILE_NAME:vokabo>]==])")

install(CODE [==[
  set(_prefix "${CMAKE_INSTALL_PREFIX}")
  if(NOT IS_ABSOLUTE "${_prefix}")
    # A desktop entry is read from anywhere, so its paths must be absolute.
    get_filename_component(_prefix "${_prefix}" ABSOLUTE BASE_DIR "$ENV{PWD}")
  endif()
  set(_program "${_prefix}/${_vokabo_program_name}")
  set(_icon "${_prefix}/icons/vokabo-256.png")

  if("${_program}" MATCHES "[\n\r\t]")
    # No quoting in a desktop entry can carry a line end in a path.
    message(WARNING "Desktop entry not written: the install folder's path "
                    "holds a line end or tab, which a desktop entry cannot name.")
  else()
    # Exec: the path as one quoted argument. Inside the quotes, backslash,
    # double quote, backtick and dollar are escaped with a backslash; a
    # percent sign is doubled (field codes); then the value's own string
    # escaping doubles every backslash once more.
    set(_exec "${_program}")
    string(REPLACE "\\" "\\\\" _exec "${_exec}")
    string(REPLACE "\"" "\\\"" _exec "${_exec}")
    string(REPLACE "`" "\\`" _exec "${_exec}")
    string(REPLACE "$" "\\$" _exec "${_exec}")
    set(_exec "\"${_exec}\"")
    string(REPLACE "%" "%%" _exec "${_exec}")
    string(REPLACE "\\" "\\\\" VOKABO_EXEC "${_exec}")
    # Icon is a plain string value: only its backslashes are escaped.
    string(REPLACE "\\" "\\\\" VOKABO_ICON "${_icon}")

    file(MAKE_DIRECTORY "${_vokabo_desktop_work}")
    configure_file("${_vokabo_desktop_template}"
                   "${_vokabo_desktop_work}/vokabo.desktop" @ONLY)
    # Executable, so that file managers offer to start it when double-clicked.
    file(INSTALL "${_vokabo_desktop_work}/vokabo.desktop"
         DESTINATION "${_prefix}"
         PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
]==])
