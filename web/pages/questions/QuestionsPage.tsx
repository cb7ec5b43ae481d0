// Placeholder until this page is built; the route table already points here.
export default function QuestionsPage() {
  return <h1>Questions</h1>;
}
