#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "engine/core/timers.h"
#include "engine/display/object.h"
#include "store/purchaseService.h"

// The desktop's store: a product list from the build settings, a purchase sheet drawn over the
// game as the system's own ("شراء" / "إلغاء"), answers that arrive after a latency, and a file of
// its own in the documents directory where paid transactions wait until the app finishes them,
// so that a transaction paid before the app died is delivered again at the next start.
class SimulatedBilling : public purchases::Service {
public:
    static constexpr const char* kFileName = "billing_simulator.json";
    static constexpr size_t kMaxFileBytes = 4u << 20;

    struct Settings {
        std::vector<purchases::Product> products;
        int64_t productsLatencyMs = 400;
        int64_t purchaseLatencyMs = 600;  // from the sheet's answer (or the start) to the delivery
        int64_t finishLatencyMs = 300;    // the store takes a while to record a finished transaction
    };
    // Settings from the build settings' "billing" table; bad entries are logged and left out.
    static Settings fromJson(const nlohmann::json& table);

    SimulatedBilling(Settings settings, std::string filePath);
    ~SimulatedBilling() override;

    void init(const std::string& storeName, Listener listener) override;
    bool isActive() const override { return active_; }
    bool canMakePurchases() const override { return active_; }
    bool canLoadProducts() const override { return active_; }
    void loadProducts(const std::vector<std::string>& ids) override;
    void purchase(const std::string& productId) override;
    void finishTransaction(const std::string& transactionId) override;

    // The sheet's answers: "approve" (purchased), "pending" (approved later, then purchased),
    // "fail" (the store refuses) and "cancel". False when no sheet is shown or the answer is unknown.
    bool answerSheet(std::string answer);
    // The product of the sheet on screen.
    std::optional<std::string> sheetProduct() const { return sheetProduct_; }
    // What the automation dump shows: the sheet and the unfinished transactions.
    nlohmann::json dump() const;

private:
    struct Record {
        purchases::Transaction t;
        bool finished = false;
    };
    const purchases::Product* product(const std::string& id) const;
    void later(int64_t ms, std::function<void()> fn);
    void deliver(const purchases::Transaction& t);
    void deliverLater(const std::string& transactionId);
    Record* find(const std::string& id);
    void load();
    // Reads the file's records into OUT; false when it is there and cannot be read (locked).
    bool readFile(std::vector<Record>& out);
    bool save();
    std::string newId();
    void showSheet(const purchases::Product& p);
    void hideSheet();

    Settings settings_;
    std::string path_;
    Listener listener_;
    bool active_ = false;
    bool locked_ = false;          // the file is there and cannot be read: never written over
    std::vector<Record> records_;  // every paid transaction, finished ones too: the store's receipts
    long long nextId_ = 1;
    std::optional<std::string> sheetProduct_;
    eng::GroupPtr sheet_;
    std::vector<eng::TimerId> timers_;
};
