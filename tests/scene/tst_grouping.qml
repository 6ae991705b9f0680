import QtQuick 2.15
import QtTest 1.15
import "../../scene/custom_ui"
import "../../scene/utils/conversions.js" as Conv

// Counts and positions in the texts follow the locale's digit grouping. ctest runs in the C
// locale, where Qt groups nothing; under an English locale these cases tell "1,234" from "1234".
Item {
    id: window
    width: 800
    height: 400

    FindBar { id: findBar }
    RestoreQuestion { id: restore; date: "2026-12-24" }

    TestCase {
        name: "Grouping"
        when: windowShown

        function checkGrouped(text, numbers) {
            for (var i = 0; i < numbers.length; ++i) {
                verify(text.indexOf(Conv.grouped(numbers[i])) >= 0, text)
                if (Conv.grouped(1234567) !== "1234567")
                    verify(text.indexOf(String(numbers[i])) < 0, text + " shows " + numbers[i] + " without grouping")
            }
        }

        function test_find_count_and_position_are_grouped() {
            var many = []
            for (var i = 0; i < 12345; ++i)
                many.push(i)
            findBar.field.text = "2021"
            findBar.matches = many
            findBar.current = 4566
            checkGrouped(findBar.countText, [4567, 12345])
            findBar.current = -1
            checkGrouped(findBar.countText, [12345])
        }

        function test_restore_count_is_grouped() {
            restore.count = 424289
            checkGrouped(restore.messageText, [424289])
        }
    }
}
