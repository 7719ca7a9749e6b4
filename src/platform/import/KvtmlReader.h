// Vocabulary files in the XML format of KDE's vocabulary trainers (KVTML
// 2.0 and 1, in whatever encoding they declare): each language's text and
// each kind of hint it has (comment, example, paraphrase, pronunciation)
// become the columns, each entry a row. The rules of what becomes of the
// rows are the core's (core/import).
#pragma once

#include "import/SourceTable.h"

#include <string_view>

namespace vokabo::import {

// The rows of a vocabulary file's bytes. Throws ImportError: NotXml for text
// that is not well-formed XML or not in its declared encoding (with the
// line), XmlDeclarations for a document type with
// declarations of its own (entities are never expanded: a few hundred bytes
// of them can stand for gigabytes), NotVocabulary for other XML.
SourceTable ReadKvtml(std::string_view bytes);

} // namespace vokabo::import
