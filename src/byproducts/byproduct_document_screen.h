#pragma once
// The by-product commercial document and weighing ticket of one consignment to a rendering
// plant: the inputs with their defaults, the kinds that preset them, printing both forms with
// their copy counts, and the consignment's row in `atev` for the statistics.
#include "byproducts/byproduct_rules.h"
#include "byproducts/byproduct_store.h"
#include "ui/screen.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;

namespace vz::byproducts {

class ByproductDocumentScreen : public Screen {
    Q_OBJECT
public:
    explicit ByproductDocumentScreen(ScreenContext &ctx, QWidget *parent = nullptr);

    // The point of article 10 the chosen kind sets (printed on the document, not shown).
    QString articlePoint() const { return m_articlePoint; }
    // What the inputs say now.
    byproducts::Consignment consignment() const;

protected:
    void onActivated() override;

private:
    void buildUi();
    void loadNames();
    // An entry chosen from the list: the fields of its kind, every one its row names.
    void nameChosen(const QString &text);
    // Quantity from the two weights while typing; a weight that is not a whole number leaves the
    // quantity as it was.
    void recomputeQuantity();
    // Leaving a weight field: an empty weight becomes "0"; one that is not a whole number is
    // reported.
    void weightEditingFinished(QLineEdit *weight);
    // Before either form prints: both weights must be whole numbers (else the conversion error
    // stops the print), and the quantity is the one they give, unless typed by hand since.
    void settleQuantity();
    // Whether "Adatlap" prints a consignment already in `atev` (a reprint, not counted again).
    bool isReprint(const byproducts::Consignment &c);
    void printDocument();
    void printTicket();

    ByproductStore m_store;
    QString m_articlePoint;
    bool m_quantityTyped = false; // the quantity was typed by hand after the weights last gave it
    bool m_namesReported = false;

    QDateEdit *m_date = nullptr;
    QComboBox *m_name = nullptr;
    QLineEdit *m_category = nullptr;
    QLineEdit *m_species = nullptr;
    QLineEdit *m_arrival = nullptr;
    QLineEdit *m_departure = nullptr;
    QLineEdit *m_quantity = nullptr;
    QComboBox *m_unit = nullptr;
    QLineEdit *m_plate = nullptr;
    QLineEdit *m_originName = nullptr;
    QLineEdit *m_originAddress = nullptr;
    QLineEdit *m_holdingCode = nullptr;
    QLineEdit *m_transporter = nullptr;
    QLineEdit *m_transporterRegistration = nullptr;
    QLineEdit *m_receiver = nullptr;
    QLineEdit *m_receiverRegistration = nullptr;
    QCheckBox *m_restricted = nullptr;
    QSpinBox *m_documentCopies = nullptr;
    QSpinBox *m_ticketCopies = nullptr;
};

} // namespace vz::byproducts
