// Vocabulary files in the XML format of KDE's vocabulary trainers (KVTML
// 2.0): the languages become the columns, each entry's translations a row.
// The rules of what becomes of the rows are the core's (core/import).
#pragma once

#include "import/SourceTable.h"

#include <string_view>

namespace vokabo::import {

// The rows of a vocabulary file's bytes. Throws ImportError: NotXml for text
// that is not well-formed XML, XmlDeclarations for a document type with
// declarations of its own (entities are never expanded: a few hundred bytes
// of them can stand for gigabytes), NotVocabulary for other XML.
SourceTable ReadKvtml(std::string_view bytes);

} // namespace vokabo::import
