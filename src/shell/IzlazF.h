#pragma once

#include <QDialog>

#include <functional>

class QPushButton;

namespace shell {

/// The exit dialog `TIzlazF` ("Brenvik-1"): "Povratak u program" closes it
/// with Cancel, "Povratak na identifikaciju" runs the login again and closes
/// it with No, "Izlaz iz programa" (default, focused) closes it with Yes.
/// The results are ui::Button values (Yes 6, No 7, Cancel 2).
class TIzlazF : public QDialog {
    Q_OBJECT
public:
    /// `returnToLogin` runs the login form again (may be empty).
    explicit TIzlazF(QWidget* parent = nullptr, std::function<void()> returnToLogin = {});

    QPushButton* BitBtn1 = nullptr; ///< "Povratak u program"
    QPushButton* BitBtn2 = nullptr; ///< "Povratak na identifikaciju"
    QPushButton* BitBtn3 = nullptr; ///< "Izlaz iz programa"

    /// Escape is the cancel button.
    void reject() override;

private:
    std::function<void()> returnToLogin_;
};

} // namespace shell
