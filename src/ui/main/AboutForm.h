// The version dialog: the program's icon, its name and version. Made when
// asked for and destroyed when closed.
#pragma once

#include <QDialog>

namespace vokabo {

class TForm_About : public QDialog {
    Q_OBJECT

public:
    explicit TForm_About(QWidget* owner = nullptr);
};

} // namespace vokabo
