/*
 * Maps each ImportError kind to its fixed message for the learner and builds the exception from
 * it. what() carries only the bare message, while Message() also adds the reader's detail, in
 * parentheses on a line of its own, when a detail was given.
 */
#include "import/ImportError.h"

namespace vokabo::import {
namespace {

std::string MessageOf(ImportError::Kind kind) {
    using Kind = ImportError::Kind;
    switch (kind) {
    case Kind::Unreadable:
        return "ファイルを読み込めません。";
    case Kind::NotAFile:
        return "フォルダーや名前付きパイプ、デバイスは取り込めません。ファイルを選んでください。";
    case Kind::TooLarge:
        return "ファイルが大きすぎるため取り込めません。";
    case Kind::NotXml:
        return "KVTML ファイルとして読めません。XML の書式に誤りがあります。";
    case Kind::XmlDeclarations:
        return "DTD や実体の宣言を含む XML ファイルは取り込めません。";
    case Kind::NotVocabulary:
        return "KVTML ファイルではありません。";
    case Kind::BrokenZip:
        return "ZIP ファイルが壊れているか、途中で切れています。";
    case Kind::EncryptedZip:
        return "暗号化された ZIP ファイルは取り込めません。";
    case Kind::NotCollection:
        return "Anki のデッキとして読めません。";
    case Kind::WriteFailed:
        return "ファイルに書き込めません。";
    case Kind::BadName:
        return "この辞書ファイル名は使えません。";
    case Kind::Cancelled:
        return "取り込みを中止しました。";
    }
    // Reached only for a value outside the listed kinds, which then gives an empty message.
    return {};
}

} // namespace

ImportError::ImportError(Kind kind, std::string detail)
    : std::runtime_error(MessageOf(kind)), kind_(kind), message_(MessageOf(kind)) {
    // An empty detail adds nothing, so the message never ends in empty parentheses.
    if (!detail.empty())
        message_ += "\n(" + detail + ")";
}

} // namespace vokabo::import
