// Placeholder until this page is built; the route table already points here.
export default function DetailPage() {
  return <h1>Question</h1>;
}
