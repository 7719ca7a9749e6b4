// Message boxes of the program: the four kinds with their Japanese titles and
// the one button "OK".
#pragma once

#include "ports/Prompt.h"

#include <QPointer>
#include <QWidget>

namespace vokabo {

class MessagePrompt : public Prompt {
public:
    explicit MessagePrompt(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    void Show(MessageKind kind, const std::string& textCp932) override;

    // The title of a kind, UTF-8: "警告", "ｴﾗｰ", "情報", "確認".
    static QString Title(MessageKind kind);

private:
    QPointer<QWidget> parent_;
};

} // namespace vokabo
