// The search mode's part of the main window (Panel_Search): the search field
// and its three choices, the result list over SearchModel, the wait cursor
// while a search or a sort runs, and which row is selected after each. Every
// step is the session's (StudySession, DictionarySearch); the panel reads its
// controls, hands them over and shows what comes back.
#pragma once

#include <QFrame>
#include <cstddef>
#include <optional>

class QItemSelection;
class QLineEdit;
class QRadioButton;
class QTableView;

namespace vokabo {

class SearchModel;
class StudySession;

class SearchPanel : public QFrame {
    Q_OBJECT

public:
    // The controls at their places, hidden and disabled until the search
    // mode shows them; the list gets its model with the session.
    explicit SearchPanel(QWidget* parent);
    ~SearchPanel() override;

    // The session whose search the list shows; set once, before the
    // creation steps.
    void SetSession(StudySession& session);

    // The row selected in the result list, if any, for the pronunciation
    // button.
    std::optional<std::size_t> SelectedRow() const;

public slots:
    // Searches with the field's text and the choice of fields.
    void SearchDictionary();
    void ListView_SearchColumnClick(int column);
    void ListView_SearchChange(const QItemSelection& selected, const QItemSelection& deselected);

private:
    void SetUpList();
    void WireList();
    // The current row when it is also selected: the entry a sort follows.
    std::optional<std::size_t> CurrentSelectedRow() const;
    void Select(std::size_t row);

    StudySession* session_ = nullptr;
    SearchModel* model_ = nullptr;

    // Controls, named as their objectName.
    QLineEdit* Edit_Search = nullptr;
    QRadioButton* RadioButton_SearchAll = nullptr;
    QRadioButton* RadioButton_SearchWord = nullptr;
    QRadioButton* RadioButton_SearchMean = nullptr;
    QTableView* ListView_Search = nullptr;
};

} // namespace vokabo
